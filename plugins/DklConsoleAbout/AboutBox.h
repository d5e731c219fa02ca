// The about box of the console.
#pragma once

#include <QDialog>

namespace about {

// The lines the box shows, in the given interface language.
QString AboutText(int language);

class AboutBox : public QDialog {
public:
    AboutBox(int language, QWidget* parent = nullptr);
};

}  // namespace about
