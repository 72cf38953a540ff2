// The About box: the About picture with the version at its top right.
#pragma once
#include <QDialog>

class QLabel;

namespace tavrel {

// The About box: the About picture with the version at its top right.
class TAboutForm final : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent);
    // Sizes the box to its picture and places the version label one pixel from the top right.
    void Prepare(const QString& versionLong);

    QLabel* AboutImage;
    QLabel* VersionLabel;
};

} // namespace tavrel
