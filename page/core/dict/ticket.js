// Dictionary texts of the ticket, tables and modify dialog that the shared files lack.
export default {
  "#{0} endi yo'q: u yopilgan yoki bajarilgan, o'zgarishlar saqlanmadi.": {
    ru: "#{0} больше нет: позиция закрыта или ордер исполнен, изменения не сохранены.",
    en: "#{0} no longer exists: it was closed or filled, the changes were not saved.",
  },
};
