// Dictionary texts of the chart room that the shared files lack.
export default {
  "Saqlangan indikatorlardan {0} tasi o'qilmadi: ular saqlab qolindi, lekin ko'rsatilmaydi": {
    ru: "Не прочитано сохранённых индикаторов: {0}; они сохранены, но не показываются",
    en: "{0} stored indicators could not be read: they are kept but not shown",
  },
};
