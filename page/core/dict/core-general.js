// The general template: a text of parts joined by " · " is translated part by part. It is tried
// after every other template, so this file stays last in the dictionary.
export default {
  "{0} · {1}": { ru: "{0} · {1}", en: "{0} · {1}" },
};
