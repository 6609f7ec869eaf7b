// Dictionary texts of the desktop layer that the core files do not hold.
export default {
  "Simulyatsiya": { ru: "Симуляция", en: "Simulation" },
};
