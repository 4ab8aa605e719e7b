// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ErrorBox.h"

#include "files/QuestError.h"
#include "script/Text.h"
#include "ui/CodePage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <new>

namespace talewright {

// The title comes from the running executable's file name, so a renamed binary shows its new name;
// when the name is empty, the empty name is returned as it is.
QString ProgramTitle()
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty())
        return name;
    // Only the first letter keeps its case: "TaleWright" becomes "T" + "alewright", giving
    // "Talewright".
    return name.left(1) + name.mid(1).toLower();
}

void ShowErrorBox(QWidget* parent, const QString& message)
{
    QMessageBox::critical(parent, ProgramTitle(), message, QMessageBox::Ok);
}

void ShowCurrentException(QWidget* parent, std::exception_ptr failure)
{
    QString message;
    try {
        // Rethrowing lets the catch clauses sort the failure by type; std::bad_alloc is itself a
        // std::exception, so its clause has to stand before the general one.
        std::rethrow_exception(std::move(failure));
    } catch (const QuestError& error) {
        const std::string text = WithFinalStop(error.what());
        // A QuestError says which encoding its text is in: quest code page text goes through
        // FromQuestText, any other is read in the local 8-bit encoding.
        message = error.TextEncoding() == QuestError::Encoding::QuestCodePage
                      ? FromQuestText(text)
                      : QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    } catch (const std::bad_alloc&) {
        message = QStringLiteral("Out of memory.");
    } catch (const std::exception& error) {
        message = QString::fromLocal8Bit(WithFinalStop(error.what()));
    } catch (...) {
        message = QStringLiteral("Unknown error.");
    }
    ShowErrorBox(parent, message);
}

} // namespace talewright
