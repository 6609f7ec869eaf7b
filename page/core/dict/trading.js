// Dictionary texts of the trading room that the shared files lack.
export default {
  "Hisob saqlanmadi: xotira to'lgan": {
    ru: "Счёт не удалось сохранить: хранилище заполнено",
    en: "the account could not be saved: the storage is full",
  },
  // The reasons of a cancelled order as its journal line shows them, in small letters.
  "bekor qilindi": { ru: "отменён", en: "cancelled" },
  "muddati tugadi": { ru: "истёк", en: "expired" },
  "Bu oyna faqat kuzatish uchun: savdo va o'zgartirishlar asosiy oynada.": {
    ru: "Это окно только для просмотра: торговля и изменения — в главном окне.",
    en: "This window is for viewing only: trade and make changes in the main window.",
  },
  "Saqlangan holatdan {0} ta yaroqsiz qiymat tashlab yuborildi.": {
    ru: "Из сохранённого состояния отброшено недопустимых значений: {0}.",
    en: "{0} invalid values were dropped from the saved state.",
  },
  "Ko'pi bilan {0} ta signal": { ru: "Не более {0} сигналов", en: "At most {0} alerts" },
  "Saqlangan {0} ta signal tashlab ketildi: {1}": {
    ru: "Отброшено сохранённых сигналов: {0}. {1}",
    en: "{0} saved alerts dropped: {1}",
  },
};
