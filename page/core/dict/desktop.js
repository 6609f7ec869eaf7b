// Dictionary texts of the desktop layer that the core files do not hold.
export default {
  "Simulyatsiya": { ru: "Симуляция", en: "Simulation" },
  "Ma'lumotlar papkasini ochib bo'lmadi: bu seansda hech narsa saqlanmaydi": {
    ru: "Не удалось открыть папку данных: в этом сеансе ничего не сохраняется",
    en: "The data folder cannot be opened: nothing is saved in this session",
  },
  "Terminal qayta yuklandi: veb jarayoni to'xtab qolgan edi": { ru: "Терминал перезагружен: веб-процесс остановился", en: "Terminal reloaded: its web process had stopped" },
};
