// Dictionary texts of the script room (language and editor) that the shared files lack.
export default {
  "QZ Skript": { ru: "QZ Script", en: "QZ Script" },
  "Ifoda juda chuqur ichma-ich joylashgan": {
    ru: "Выражение вложено слишком глубоко", en: "The expression is nested too deeply",
  },
  "{0} kamida bitta qiymat oladi": { ru: "{0}: нужно хотя бы одно значение", en: "{0} takes at least one value" },
  "Skript juda uzun: ko'pi bilan {0} KB": { ru: "Скрипт слишком длинный: не более {0} КБ", en: "The script is too long: at most {0} KB" },
  "{0} juda ko'p: ko'pi bilan {1} ta": { ru: "Слишком много {0}: не более {1}", en: "Too many {0}: at most {1}" },
  "Skript juda ko'p hisob talab qiladi": {
    ru: "Скрипт требует слишком много вычислений", en: "The script needs too much computation",
  },
  "Skript indikatori tashlab ketildi: {0}": { ru: "Скрипт-индикатор отброшен: {0}", en: "Script indicator dropped: {0}" },
  "Grafikda ko'pi bilan {0} ta skript indikatori": {
    ru: "На графике не более {0} скрипт-индикаторов",
    en: "At most {0} script indicators on a chart",
  },
  "Saqlangan skript o'qilmadi va tashlab ketildi: #{0}": {
    ru: "Сохранённый скрипт не прочитан и пропущен: #{0}",
    en: "Stored script could not be read and was dropped: #{0}",
  },
  "Saqlangan skript nomi qisqartirildi: #{0}": {
    ru: "Имя сохранённого скрипта сокращено: #{0}",
    en: "Stored script name shortened: #{0}",
  },
  "Saqlangan skriptlar o'qilmadi; ularning matni {0} kalitida saqlab qo'yildi va sozlamalar eksportiga kiradi": {
    ru: "Сохранённые скрипты не прочитаны; их текст сохранён под ключом {0} и войдёт в экспорт настроек",
    en: "Stored scripts could not be read; their text is kept under the key {0} and goes into a settings export",
  },
  "Saqlangan skriptlar to'liq o'qilmadi; ularning asl matni {0} kalitida saqlab qo'yildi va sozlamalar eksportiga kiradi": {
    ru: "Сохранённые скрипты прочитаны не полностью; их исходный текст сохранён под ключом {0} и войдёт в экспорт настроек",
    en: "Stored scripts could not be read whole; their original text is kept under the key {0} and goes into a settings export",
  },
};
