// Dictionary texts of the script room (language and editor) that the shared files lack.
export default {
  "QZ Skript": { ru: "QZ Script", en: "QZ Script" },
  "Ifoda juda chuqur ichma-ich joylashgan": {
    ru: "Выражение вложено слишком глубоко", en: "The expression is nested too deeply",
  },
  "{0} kamida bitta qiymat oladi": { ru: "{0}: нужно хотя бы одно значение", en: "{0} takes at least one value" },
};
