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
  "Saqlangan tartib o'qilmadi va tashlab ketildi: #{0}": {
    ru: "Сохранённая раскладка не прочитана и пропущена: #{0}",
    en: "Stored layout could not be read and was dropped: #{0}",
  },
  "Saqlangan shablon o'qilmadi va tashlab ketildi: #{0}": {
    ru: "Сохранённый шаблон не прочитан и пропущен: #{0}",
    en: "Stored template could not be read and was dropped: #{0}",
  },
  "Saqlangan tartiblar o'qilmadi; ularning matni {0} kalitida saqlab qo'yildi va sozlamalar eksportiga kiradi": {
    ru: "Сохранённые раскладки не прочитаны; их текст сохранён под ключом {0} и войдёт в экспорт настроек",
    en: "Stored layouts could not be read; their text is kept under the key {0} and goes into a settings export",
  },
  "Saqlangan shablonlar o'qilmadi; ularning matni {0} kalitida saqlab qo'yildi va sozlamalar eksportiga kiradi": {
    ru: "Сохранённые шаблоны не прочитаны; их текст сохранён под ключом {0} и войдёт в экспорт настроек",
    en: "Stored templates could not be read; their text is kept under the key {0} and goes into a settings export",
  },
  "Saqlangan tartiblar to'liq o'qilmadi; ularning asl matni {0} kalitida saqlab qo'yildi va sozlamalar eksportiga kiradi": {
    ru: "Сохранённые раскладки прочитаны не полностью; их исходный текст сохранён под ключом {0} и войдёт в экспорт настроек",
    en: "Stored layouts could not be read whole; their original text is kept under the key {0} and goes into a settings export",
  },
  "Saqlangan shablonlar to'liq o'qilmadi; ularning asl matni {0} kalitida saqlab qo'yildi va sozlamalar eksportiga kiradi": {
    ru: "Сохранённые шаблоны прочитаны не полностью; их исходный текст сохранён под ключом {0} и войдёт в экспорт настроек",
    en: "Stored templates could not be read whole; their original text is kept under the key {0} and goes into a settings export",
  },
  "Saqlangan tartib nomi qisqartirildi: #{0}": {
    ru: "Имя сохранённой раскладки сокращено: #{0}",
    en: "Stored layout name shortened: #{0}",
  },
  "Saqlangan shablon nomi qisqartirildi: #{0}": {
    ru: "Имя сохранённого шаблона сокращено: #{0}",
    en: "Stored template name shortened: #{0}",
  },
  "Saqlangan tartib maydoni o'qilmadi: #{0} ({1})": {
    ru: "Поле сохранённой раскладки не прочитано: #{0} ({1})",
    en: "A field of a stored layout could not be read: #{0} ({1})",
  },
  "Saqlangan shablon maydoni o'qilmadi: #{0} ({1})": {
    ru: "Поле сохранённого шаблона не прочитано: #{0} ({1})",
    en: "A field of a stored template could not be read: #{0} ({1})",
  },
  "Indikator o'qilmadi va tashlab ketildi: #{0}": {
    ru: "Индикатор не прочитан и пропущен: #{0}",
    en: "Indicator could not be read and was dropped: #{0}",
  },
};
