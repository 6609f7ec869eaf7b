// Dictionary texts of the market room that the shared files lack.
export default {
  "Ishonchsiz narx tashlab yuborildi: {0} {1} (joriy narx {2}).": {
    ru: "Недостоверная котировка отброшена: {0} {1} (текущая цена {2}).",
    en: "Implausible quote dropped: {0} {1} (current price {2}).",
  },
  "Ishonchsiz spred tashlab yuborildi: {0} {1} (o'rta narx {2}).": {
    ru: "Недостоверный спред отброшен: {0} {1} (средняя цена {2}).",
    en: "Implausible spread dropped: {0} {1} (mid price {2}).",
  },
};
