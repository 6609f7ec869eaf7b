// Dictionary texts of the drawing room that the shared files lack.
export default {
  // The Fibonacci group's name (strip title, flyout header).
  Fibonachchi: { ru: 'Фибоначчи', en: 'Fibonacci' },
  "Chizma o'qilmadi va tashlab ketildi: #{0} ({1})": {
    ru: "Рисунок не прочитан и пропущен: #{0} ({1})",
    en: "Drawing could not be read and was dropped: #{0} ({1})",
  },
  "Grafik qatlami chizilmadi: {0}": { ru: "Слой графика не отрисован: {0}", en: "Chart overlay not drawn: {0}" },
  "Chizma matni qisqartirildi: #{0}": { ru: "Текст рисунка сокращён: #{0}", en: "Drawing text shortened: #{0}" },
  "Matn ko'pi bilan {0} belgi va {1} qatordan iborat bo'ladi": {
    ru: "Текст — не более {0} символов и {1} строк", en: "A text holds at most {0} characters and {1} lines",
  },
  "Tartibda ko'pi bilan {0} ta chizma": { ru: "В макете не более {0} рисунков", en: "At most {0} drawings in a layout" },
  "{0} ta chizma tashlab ketildi: {1}": { ru: "Отброшено рисунков: {0}. {1}", en: "{0} drawings dropped: {1}" },
  "Chizma ko'rsatilmadi: #{0} ({1})": { ru: "Рисунок не показан: #{0} ({1})", en: "Drawing not shown: #{0} ({1})" },
  "{0} ta chizma ko'rsatilmadi: tartib ularni o'zgarishsiz saqlaydi": {
    ru: "Не показано рисунков: {0}; макет хранит их без изменений",
    en: "Drawings not shown: {0}; the layout keeps them unchanged",
  },
};
