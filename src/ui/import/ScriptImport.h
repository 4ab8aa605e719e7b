// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/UrqImport.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace talewright {

class TForm1;

// The ways a URQ script comes into the editor: "Импорт URQ…" (Ctrl+O) and its chooser, a .qst dropped
// on the window, and the command line. Each replaces the quest as one step of the history, as Load does, and the
// editor then works in the script's folder.
// Installs the drop; the command is in the window's registry.
void InstallScriptImport(TForm1& form);

// Ctrl+O: the chooser of scripts (ImportDialog), with its encoding (ImportEncoding), then the import.
void ChooseAndImportScript(TForm1& form);

// Reads and imports the script; the author sees a summary, or why nothing changed. nullopt: the
// encoding is told by the bytes. False when nothing was imported.
bool ImportScriptFile(TForm1& form, const QString& path, std::optional<ScriptEncoding> encoding = std::nullopt);

// "talewright path/quest.qst": the script named after the program, when there is one.
void ImportFromCommandLine(TForm1& form, const QStringList& arguments);

// Before Export writes 1.qst: when that is the script the quest was imported from, asks the author
// first (ReplaceImportedScriptBox). False when the author keeps the script.
bool MayOverwriteImportedScript(TForm1& form);

// The texts shown to the author.
QString ImportSummaryText(const ImportSummary& summary, const QString& path);
QString ImportRefusalText(const ImportRefusal& refusal, const QString& path);

} // namespace talewright
