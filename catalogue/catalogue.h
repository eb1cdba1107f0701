#ifndef MORVALEN_CATALOGUE_CATALOGUE_H
#define MORVALEN_CATALOGUE_CATALOGUE_H

#include <array>
#include <string_view>

// The program's subject matter: fixed data that the window loads into its
// controls. All texts are UTF-8.
namespace morvalen::catalogue {

struct Writer {
    std::string_view name;
    std::string_view code;  // the period number as one decimal digit, "0" to "3"
};

// Period k is shown by option button k; the title is its caption.
// Period 0's "Освобожението" is spelled as the lesson has it.
inline constexpr std::array<std::string_view, 4> kPeriodTitles{
    "преди Освобожението до 1878",
    "след Освобождението - края на I-та световна: 1878 – 1918",
    "между двете световни войни: 1918 - 1939",
    "след II-та световна война до 10.XI: 1945-1989",
};

// In alphabetical order; the lists show them in exactly this order.
inline constexpr std::array<Writer, 52> kWriters{{
    {"Алеко Константинов", "1"},   {"Ангел Каралийчев", "2"},
    {"Асен Разцветников", "2"},    {"Атанас Далчев", "2"},
    {"Блага Димитрова", "3"},      {"Валери Петров", "3"},
    {"Васил Друмев", "0"},         {"Гео Милев", "2"},
    {"Георги Марков", "3"},        {"Григор Пърличев", "0"},
    {"Димитър Димов", "3"},        {"Димитър Талев", "3"},
    {"Димчо Дебелянов", "1"},      {"Добри Войников", "0"},
    {"Добри Чинтулов", "0"},       {"Дора Габе", "2"},
    {"Елин Пелин", "1"},           {"Елисавета Багряна", "2"},
    {"Захари Стоянов", "1"},       {"Ивайло Петров", "3"},
    {"Иван Вазов", "1"},           {"Йордан Йовков", "2"},
    {"Йордан Радичков", "3"},      {"Константин Миладинов", "0"},
    {"Константин Фотинов", "0"},   {"Кръстьо Пишурка", "0"},
    {"Леда Милева", "3"},          {"Любен Каравелов", "0"},
    {"Матей Преображенски", "0"},  {"Неофит Бозвели", "0"},
    {"Неофит Рилски", "0"},        {"Никола Вапцаров", "2"},
    {"Никола Фурнаджиев", "2"},    {"Николай Лилиев", "1"},
    {"Николай Райнов", "1"},       {"Николай Хайтов", "3"},
    {"Павел Вежинов", "3"},        {"Паисий Хилендарски", "0"},
    {"Пейо Яворов", "1"},          {"Пенчо П. Славейков", "1"},
    {"Петко Р. Славейков", "0"},   {"Петя Дубарова", "3"},
    {"Радой Ралин", "3"},          {"Сава Филаретов", "0"},
    {"Симеон Радев", "2"},         {"Софроний Врачански", "0"},
    {"Стефан Стамболов", "0"},     {"Стоян Михайловски", "1"},
    {"Фани Попова-Мутафова", "2"}, {"Христо Ботев", "0"},
    {"Цанко Церковски", "1"},      {"Чудомир", "2"},
}};

// The school assignment the program answers, shown until the first click.
// Eight lines, each ended by CR LF. The odd spacing (no blank after the first
// comma of line 5, double blanks in lines 5 and 7) is the assignment's own.
extern const std::string_view kTaskText;

}  // namespace morvalen::catalogue

#endif
