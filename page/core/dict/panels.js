// Dictionary texts of the workspace, the desk and the shared popups (top bar, menus, picker, chart
// tabs, side widgets) that the shared files lack.
export default {
  "Instrument qidirish: XAU, EUR, NAS…": {
    ru: "Поиск инструмента: XAU, EUR, NAS…",
    en: "Search symbol: XAU, EUR, NAS…",
  },
  "hozir": { ru: "сейчас", en: "now" },
  "Saqlanmadi: brauzer xotirasi to'lgan yoki yozishga ruxsat bermadi.": {
    ru: "Не сохранено: память браузера заполнена или запись запрещена.",
    en: "Not saved: the browser's storage is full or refused the write.",
  },
};
