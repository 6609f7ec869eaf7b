// Dictionary texts of the chart room that the shared files lack.
export default {
  "Grafikda ko'pi bilan {0} ta indikator": { ru: "На графике не более {0} индикаторов", en: "At most {0} indicators on a chart" },
  "Indikatorlar tashlab ketildi: {0}": { ru: "Индикаторы отброшены: {0}", en: "Indicators dropped: {0}" },
};
