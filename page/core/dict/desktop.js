// Dictionary texts of the desktop layer that the core files do not hold.
export default {
  "Simulyatsiya": { ru: "Симуляция", en: "Simulation" },
  "Terminal qayta yuklandi: veb jarayoni to'xtab qolgan edi": { ru: "Терминал перезагружен: веб-процесс остановился", en: "Terminal reloaded: its web process had stopped" },
};
