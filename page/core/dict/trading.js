// Dictionary texts of the trading room that the shared files lack.
export default {
  "Saqlangan holatdan {0} ta yaroqsiz qiymat tashlab yuborildi.": {
    ru: "Из сохранённого состояния отброшено недопустимых значений: {0}.",
    en: "{0} invalid values were dropped from the saved state.",
  },
};
