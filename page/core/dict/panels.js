// Dictionary texts of the panels room (top bar, menus, picker, chart tabs, side widgets) that the
// shared files lack.
export default {
  "Instrument qidirish: XAU, EUR, NAS…": {
    ru: "Поиск инструмента: XAU, EUR, NAS…",
    en: "Search symbol: XAU, EUR, NAS…",
  },
  "hozir": { ru: "сейчас", en: "now" },
};
