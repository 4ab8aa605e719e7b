// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace talewright::test {

// The forms for a whole run of window tests. A test ends with no step left waiting and no window that
// came where a step expected another.
class FormsFixture : public QObject {
    Q_OBJECT

protected:
    // Before the forms are made; a failure here ends the run before them.
    virtual void beforeForms() {}
    virtual void afterForms() {}
    virtual void afterFormsGone() {}
    // The start of each test, once the steps are reset.
    virtual void prepare() {}
    // More to check after each test.
    virtual void check() {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
};

// Dialogs open centred on the main window; from the screen's corner every one of them fits on the screen.
void ShowMainWindowInTheCorner();

} // namespace talewright::test
