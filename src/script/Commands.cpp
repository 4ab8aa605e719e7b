// SPDX-License-Identifier: GPL-3.0-or-later
#include "script/Commands.h"

#include "script/Text.h"

namespace talewright {

const std::array<std::string_view, kCommandRowCount>& CommandCaptions()
{
    // Kept as Windows-1251 bytes, the code page every quest text is in.
    static constexpr std::array<std::string_view, kCommandRowCount> captions = {
        // (free code)
        "",
        // Отобразить текст и перевести строку(PLN)
        "\xCE\xF2\xEE\xE1\xF0\xE0\xE7\xE8\xF2\xFC \xF2\xE5\xEA\xF1\xF2 \xE8 \xEF\xE5\xF0\xE5\xE2\xE5\xF1\xF2\xE8 "
        "\xF1\xF2\xF0\xEE\xEA\xF3(PLN)",
        // Отобразить текст в строку (P)
        "\xCE\xF2\xEE\xE1\xF0\xE0\xE7\xE8\xF2\xFC \xF2\xE5\xEA\xF1\xF2 \xE2 \xF1\xF2\xF0\xEE\xEA\xF3 (P)",
        // Отобразить кнопку (BTN)
        "\xCE\xF2\xEE\xE1\xF0\xE0\xE7\xE8\xF2\xFC \xEA\xED\xEE\xEF\xEA\xF3 (BTN)",
        // Выполнить переход на локацию (GOTO)
        "\xC2\xFB\xEF\xEE\xEB\xED\xE8\xF2\xFC \xEF\xE5\xF0\xE5\xF5\xEE\xE4 \xED\xE0 \xEB\xEE\xEA\xE0\xF6\xE8\xFE "
        "(GOTO)",
        // Выполнить процедуру (PROC)
        "\xC2\xFB\xEF\xEE\xEB\xED\xE8\xF2\xFC \xEF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xF3 (PROC)",
        // Строковая переменная (INSTR)
        "\xD1\xF2\xF0\xEE\xEA\xEE\xE2\xE0\xFF \xEF\xE5\xF0\xE5\xEC\xE5\xED\xED\xE0\xFF (INSTR)",
        // Сохранить игру (SAVE)
        "\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC \xE8\xE3\xF0\xF3 (SAVE)",
        // Пауза (PAUSE)
        "\xCF\xE0\xF3\xE7\xE0 (PAUSE)",
        // Добавить предмет в инвентарь (INV+)
        "\xC4\xEE\xE1\xE0\xE2\xE8\xF2\xFC \xEF\xF0\xE5\xE4\xEC\xE5\xF2 \xE2 \xE8\xED\xE2\xE5\xED\xF2\xE0\xF0\xFC "
        "(INV+)",
        // Удалить предмет из инвентаря (INV-)
        "\xD3\xE4\xE0\xEB\xE8\xF2\xFC \xEF\xF0\xE5\xE4\xEC\xE5\xF2 \xE8\xE7 \xE8\xED\xE2\xE5\xED\xF2\xE0\xF0\xFF "
        "(INV-)",
        // Очистить инвентарь (INVKILL)
        "\xCE\xF7\xE8\xF1\xF2\xE8\xF2\xFC \xE8\xED\xE2\xE5\xED\xF2\xE0\xF0\xFC (INVKILL)",
        // Очистить переменные (PERKILL)
        "\xCE\xF7\xE8\xF1\xF2\xE8\xF2\xFC \xEF\xE5\xF0\xE5\xEC\xE5\xED\xED\xFB\xE5 (PERKILL)",
        // Нажать любую клавишу (ANYKEY)
        "\xCD\xE0\xE6\xE0\xF2\xFC \xEB\xFE\xE1\xF3\xFE \xEA\xEB\xE0\xE2\xE8\xF8\xF3 (ANYKEY)",
        // Завершить квест (QUIT)
        "\xC7\xE0\xE2\xE5\xF0\xF8\xE8\xF2\xFC \xEA\xE2\xE5\xF1\xF2 (QUIT)",
        // Очистить окно (CLS)
        "\xCE\xF7\xE8\xF1\xF2\xE8\xF2\xFC \xEE\xEA\xED\xEE (CLS)",
        // Очистить кнопки (CLSB)
        "\xCE\xF7\xE8\xF1\xF2\xE8\xF2\xFC \xEA\xED\xEE\xEF\xEA\xE8 (CLSB)",
    };
    return captions;
}

std::string CommandKeyword(int row)
{
    if (row < 0 || row >= kCommandRowCount)
        return {};
    const TExplodeResult open = Explode("(", CommandCaptions()[static_cast<std::size_t>(row)]);
    const std::string inner = open.size() > 1 ? Explode(")", open[1])[0] : open[0];
    return LowerCase(Trim(inner));
}

TComposedCommand ComposeCommand(int row, std::string_view typedParameter)
{
    TComposedCommand result;
    result.Keyword = CommandKeyword(row);
    // A row outside the table has no keyword: like free code, the typed text is all there is.
    if (row < kFirstRowWithoutParameter || row >= kCommandRowCount)
        result.Param = std::string(typedParameter);
    result.Text = Trim(result.Keyword + " " + result.Param);
    return result;
}

TRecognisedCommand RecogniseCommand(std::string_view command)
{
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on the chained form at -O3.
    std::string key = "(";
    key += Trim(UpperCase(TextBefore(command, " ")));
    key += ')';
    const auto& captions = CommandCaptions();
    for (int row = 0; row < kCommandRowCount; ++row) {
        if (captions[static_cast<std::size_t>(row)].find(key) != std::string_view::npos)
            return {row, TextAfter(command, " ", {})};
    }
    return {0, std::string(command)};
}

} // namespace talewright
