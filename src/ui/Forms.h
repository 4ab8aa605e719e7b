// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace talewright {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;

// The program's windows: each created once at start-up and used for the whole run.
struct TForms {
    TForm1* Form1 = nullptr;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;
};

const TForms& Forms();

// Start-up after the application exists: the font, the main window, then the four dialogs in order.
void CreateForms();
// Destroys them all; the dialogs belong to the main window.
void DestroyForms();

} // namespace talewright
