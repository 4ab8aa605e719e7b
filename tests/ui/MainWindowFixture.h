// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FormsFixture.h"

#include <QByteArray>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace talewright {
class Quest;
class TForm1;
} // namespace talewright

namespace talewright::test {

// The main window over a temporary folder, where Load, Save and Export find their files.
class MainWindowFixture : public FormsFixture {
    Q_OBJECT

protected:
    // Tests that empty the folder before each test make it current there, in prepare().
    enum class Folder { CurrentForTheRun, MadeCurrentByPrepare };
    explicit MainWindowFixture(Folder folder = Folder::CurrentForTheRun) : folderUse_(folder) {}

    TForm1* form() const;
    Quest& quest() const;
    const QTemporaryDir& folder() const { return folder_; }
    // A location, or with child one of its buttons.
    QModelIndex indexAt(int row, int child = -1) const;
    // Mouse events sent straight to the tree.
    void click(const QModelIndex& index, Qt::MouseButton button = Qt::LeftButton);
    void doubleClick(const QModelIndex& index);
    // A click through the window system, which drops it while a dialog is open, as a desktop does.
    void windowClick(const QModelIndex& index);
    // Writes 1.urq and presses Load.
    void load(const QByteArray& project);
    // The same, with every location expanded so that its buttons can be clicked.
    void loadExpanded(const QByteArray& project);
    QString preview() const;
    // The tree as the view shows it, one "text" or "  text" line per node.
    QStringList shownTree() const;
    // The same from the quest, so that view and quest can be compared.
    QStringList modelTree() const;

    static QByteArray readFile(const QString& path);
    static void writeFile(const QString& path, const QByteArray& bytes);

private:
    void beforeForms() override;
    void afterForms() override;
    void afterFormsGone() override;

    QTemporaryDir folder_;
    QString startFolder_;
    Folder folderUse_;
};

} // namespace talewright::test
