// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/import/ScriptImport.h"

#include "files/FileAccess.h"
#include "files/QuestError.h"
#include "files/UrqExport.h"
#include "model/Quest.h"
#include "ui/CodePage.h"
#include "ui/ErrorBox.h"
#include "ui/document/QuestDocument.h"
#include "ui/document/QuestHistory.h"
#include "ui/mainwindow/Unit1.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <filesystem>

namespace talewright {

namespace {

// The script the current quest came from, kept on the window until the author lets Export replace it.
const char* const kImportedFrom = "talewrightImportedFrom";

// The path is built from UTF-16, so non-ASCII file names survive.
std::filesystem::path PathOf(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Empty text for a value outside the three handled reasons.
QString ReasonText(KeptLabel::Reason why)
{
    switch (why) {
    case KeptLabel::Reason::FallsInto:
        return QStringLiteral("код выше переходит в неё без end, как в плеере");
    case KeptLabel::Reason::Comment:
        return QStringLiteral("в её строке комментарий /* */");
    case KeptLabel::Reason::Continued:
        return QStringLiteral("к ней приклеена строка «_»");
    }
    return {};
}

// Only a local file named *.qst is taken from a drop.
QString DroppedScript(const QMimeData* data)
{
    // Exactly one URL is required. A non-local file or one not ending in ".qst" (any case) gives
    // an empty string, which the filter reads as "not a script".
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().front();
    if (!url.isLocalFile() || !url.toLocalFile().endsWith(QStringLiteral(".qst"), Qt::CaseInsensitive))
        return {};
    return url.toLocalFile();
}

// Owned by the form as its QObject parent. It handles only the form's own drag and drop events and
// lets everything else pass.
class DropFilter : public QObject {
public:
    explicit DropFilter(TForm1& form) : QObject(&form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Accepting DragEnter is what lets a drop follow; returning true consumes the event, while
        // false leaves other drags to the form's usual handling.
        if (watched == &form_ && event->type() == QEvent::DragEnter) {
            auto* enter = static_cast<QDragEnterEvent*>(event);
            if (DroppedScript(enter->mimeData()).isEmpty())
                return false;
            enter->acceptProposedAction();
            return true;
        }
        // The path is checked again on drop, then imported.
        if (watched == &form_ && event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = DroppedScript(drop->mimeData());
            if (path.isEmpty())
                return false;
            drop->acceptProposedAction();
            ImportScriptFile(form_, path);
            return true;
        }
        return false;
    }

private:
    TForm1& form_;
};

} // namespace

// Kept labels beyond the first kShown are only counted: 13 of them list 10 lines and then "и ещё
// 3.". The folder named at the end is the script's folder, which the import makes the working
// directory.
QString ImportSummaryText(const ImportSummary& summary, const QString& path)
{
    QString text = QStringLiteral("Сценарий «%1» импортирован: локаций %2, кнопок %3, строк кода %4.")
                       .arg(QFileInfo(path).fileName())
                       .arg(summary.Locations)
                       .arg(summary.Buttons)
                       .arg(summary.CodeLines);
    if (!summary.MadeUpLabel.empty())
        text += QStringLiteral("\n\nСтроки до первой метки стали первой локацией «%1».")
                    .arg(FromQuestText(summary.MadeUpLabel));
    if (!summary.LabelsInCode.empty()) {
        text += QStringLiteral("\n\nМетки, оставленные строками кода локации выше (так квест играет так же):");
        constexpr std::size_t kShown = 10;
        for (std::size_t i = 0; i < summary.LabelsInCode.size() && i < kShown; ++i) {
            const KeptLabel& kept = summary.LabelsInCode[i];
            text += QStringLiteral("\n  строка %1, «:%2»: %3")
                        .arg(kept.Line)
                        .arg(FromQuestText(kept.Label), ReasonText(kept.Why));
        }
        if (summary.LabelsInCode.size() > kShown)
            text += QStringLiteral("\n  и ещё %1.").arg(summary.LabelsInCode.size() - kShown);
    }
    if (summary.LinesLeftOut > 0)
        text += QStringLiteral("\n\nНе вошли пустые строки и end в конце локаций (экспорт пишет end сам): %1.")
                    .arg(summary.LinesLeftOut);
    text += QStringLiteral("\n\nПапка работы: %1. Ничего не записано, пока вы не сохраните.")
                .arg(QFileInfo(path).absolutePath());
    return text;
}

// An unhandled kind falls back to the heading alone; the line number matters only for kinds that
// name it.
QString ImportRefusalText(const ImportRefusal& refusal, const QString& path)
{
    const QString head = QStringLiteral("Сценарий «%1» не импортирован").arg(QFileInfo(path).fileName());
    const QString line = QString::number(refusal.Line);
    switch (refusal.Why) {
    case ImportRefusal::Kind::Empty:
        return head + QStringLiteral(": файл пуст.");
    case ImportRefusal::Kind::TooLarge:
        return head + QStringLiteral(": файл слишком велик.");
    case ImportRefusal::Kind::Binary:
        return head + QStringLiteral(": это не текст (нулевой байт в строке %1).").arg(line);
    case ImportRefusal::Kind::Bar:
        return head + QStringLiteral(": в строке %1 символ «|», которым в файле проекта разделяются поля; "
                                     "текст был бы разрезан на нём.")
                          .arg(line);
    case ImportRefusal::Kind::DoubleAt:
        return head + QStringLiteral(": в строке %1 «@@» (или «@» в конце перед следующей строкой), которым в "
                                     "коде локации разделяются строки.")
                          .arg(line);
    case ImportRefusal::Kind::ControlBeforeJoin:
        return head + QStringLiteral(": строка %1 состоит из одних управляющих символов, а к ней приклеена "
                                     "строка «_»; экспорт её не запишет.")
                          .arg(line);
    case ImportRefusal::Kind::NotInCodePage:
        return head + QStringLiteral(": в строке %1 символ, которого нет в кодировке Windows-1251.").arg(line);
    case ImportRefusal::Kind::NotUtf8:
        return head + QStringLiteral(": строка %1 не в кодировке UTF-8. Выберите Windows-1251.").arg(line);
    }
    return head + QLatin1Char('.');
}

// Returns whether the quest was replaced, so a refusal, or an exception stopped by Guarded, gives
// false.
bool ImportScriptFile(TForm1& form, const QString& path, std::optional<ScriptEncoding> encoding)
{
    bool imported = false;
    Guarded(&form, [&] {
        const std::filesystem::path file = std::filesystem::absolute(PathOf(path));
        FileBytes bytes(file);
        // No encoding given means it is detected from the bytes.
        const ScriptEncoding chosen = encoding ? *encoding : DetectScriptEncoding(bytes.View());
        std::optional<ImportRefusal> refused;
        ImportResult result;
        if (chosen == ScriptEncoding::Windows1251) {
            // Read as it lies: a huge script then costs little beside the quest made of it.
            result = ImportScript(bytes.View(), [&bytes](std::size_t upTo) { bytes.LetGo(upTo); });
            refused = result.Refused;
        } else if (const TScriptText text = ScriptToQuestText(bytes.View(), chosen); !text.Bytes) {
            refused = ImportRefusal{text.NotUtf8 ? ImportRefusal::Kind::NotUtf8 : ImportRefusal::Kind::NotInCodePage,
                                    text.BadLine};
        } else {
            result = ImportScript(*text.Bytes);
            refused = result.Refused;
        }
        // A refused script leaves the current quest and the working directory untouched.
        if (refused) {
            ShowErrorBox(&form, ImportRefusalText(*refused, path));
            return;
        }
        // The working directory moves to the script's folder first, which is where a later export
        // lands and what MayOverwriteImportedScript compares against.
        std::filesystem::current_path(file.parent_path());
        // One step, as a Load is.
        form.Document().Run([&] { form.Document().History().Replace(std::move(result.Imported)); },
                            [&form](std::exception_ptr failure) { ShowCurrentException(&form, failure); });
        // Remembering the source lets a later export ask before writing over that script.
        form.setProperty(kImportedFrom, QString::fromStdU16String(file.u16string()));
        imported = true;
        QMessageBox box(QMessageBox::Information, ProgramTitle(), ImportSummaryText(result.Summary, path),
                        QMessageBox::Ok, &form);
        box.setObjectName(QStringLiteral("ImportSummaryBox"));
        box.exec();
    });
    return imported;
}

// A non-native dialog is used so its layout can take the encoding choice; if the layout is not a
// grid, the combo is never shown and stays at index 0, which means detection.
void ChooseAndImportScript(TForm1& form)
{
    QFileDialog dialog(&form, QStringLiteral("Импорт URQ"));
    dialog.setObjectName(QStringLiteral("ImportDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters({QStringLiteral("Сценарии URQ (*.qst)"), QStringLiteral("Все файлы (*)")});
    dialog.setDirectory(QString::fromStdU16String(std::filesystem::current_path().u16string()));
    auto* encoding = new QComboBox(&dialog);
    encoding->setObjectName(QStringLiteral("ImportEncoding"));
    encoding->addItem(QStringLiteral("Определить по содержимому"));
    encoding->addItem(QStringLiteral("Windows-1251"));
    encoding->addItem(QStringLiteral("UTF-8"));
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* label = new QLabel(QStringLiteral("Кодировка:"), &dialog);
        label->setBuddy(encoding);
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(encoding, row, 1);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    std::optional<ScriptEncoding> chosen;
    // Index 0 leaves chosen empty (detect), 1 selects Windows-1251 and 2 selects UTF-8, in the
    // order the items were added.
    if (encoding->currentIndex() == 1)
        chosen = ScriptEncoding::Windows1251;
    else if (encoding->currentIndex() == 2)
        chosen = ScriptEncoding::Utf8;
    ImportScriptFile(form, dialog.selectedFiles().front(), chosen);
}

void ImportFromCommandLine(TForm1& form, const QStringList& arguments)
{
    // Argument 0 is the program itself; only the first argument after it is imported, and any
    // others are ignored.
    if (arguments.size() > 1)
        ImportScriptFile(form, arguments.at(1));
}

// Returns whether an export may proceed. With no remembered script, it always may.
bool MayOverwriteImportedScript(TForm1& form)
{
    const QString from = form.property(kImportedFrom).toString();
    if (from.isEmpty())
        return true;
    std::error_code error;
    const std::filesystem::path target = std::filesystem::current_path() / kExportFileName;
    // With an error code, equivalent returns false when either path is missing or cannot be
    // compared, so the export then goes ahead without asking.
    if (!std::filesystem::equivalent(PathOf(from), target, error))
        return true;
    QMessageBox box(QMessageBox::Question, ProgramTitle(),
                    QStringLiteral("Квест импортирован из «%1». Экспорт заменит этот сценарий. Заменить его?")
                        .arg(QString::fromStdU16String(target.u16string())),
                    QMessageBox::NoButton, &form);
    box.setObjectName(QStringLiteral("ReplaceImportedScriptBox"));
    QPushButton* replace = box.addButton(QStringLiteral("Заменить"), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    replace->setObjectName(QStringLiteral("Replace"));
    keep->setObjectName(QStringLiteral("Cancel"));
    // Cancel is both the default and the Escape button, so Enter or Escape keeps the script.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() != replace)
        return false;
    // The author said so: from now on the export is theirs to write.
    form.setProperty(kImportedFrom, QString());
    return true;
}

// Without setAcceptDrops the form receives no drag events for the filter to see.
void InstallScriptImport(TForm1& form)
{
    form.setAcceptDrops(true);
    form.installEventFilter(new DropFilter(form));
}

} // namespace talewright
