// SPDX-License-Identifier: GPL-3.0-or-later
// Draws Tavrel's named bitmaps (logos, glyphs, option pictures, the About picture) into PNG files.
// Run by scripts/make-bitmaps.sh; the PNG files are committed under resources/bitmaps.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

QString outputFolder;

void Save(const QImage& image, const char* name) {
    const QString path = outputFolder + "/" + name + ".png";
    if (!image.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

QImage Blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The disabled look of a glyph: grey and lighter, alpha kept.
QImage Greyed(const QImage& source) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            const int grey = 128 + qGray(c.rgb()) / 2;
            image.setPixel(x, y, qRgba(grey, grey, grey, c.alpha()));
        }
    return image;
}

QFont Font(int pixels, bool bold) {
    QFont font("DejaVu Sans");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The font of at most `pixels` that fits `text` into `width` pixels.
QFont FittedFont(const char* text, int pixels, int width, bool bold) {
    QFont font = Font(pixels, bold);
    while (pixels > 6 && QFontMetrics(font).horizontalAdvance(QString::fromLatin1(text)) > width)
        font = Font(--pixels, bold);
    return font;
}

void Logo(const char* text, int width, int height, QColor fill, const char* enabledName, const char* disabledName) {
    QImage image = Blank(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(fill.darker(140));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 4, 4);
    p.setPen(Qt::white);
    p.setFont(Font(height - 7, true));
    p.drawText(QRect(0, 0, width, height), Qt::AlignCenter, text);
    p.end();
    Save(image, enabledName);
    Save(Greyed(image), disabledName);
}

void DrawDisc(QPainter& p, QPointF centre, double radius) {
    QRadialGradient shine(centre, radius, centre - QPointF(radius / 3, radius / 3));
    shine.setColorAt(0.0, QColor(245, 250, 255));
    shine.setColorAt(0.6, QColor(170, 190, 220));
    shine.setColorAt(1.0, QColor(110, 130, 175));
    p.setPen(QPen(QColor(70, 80, 110), 1));
    p.setBrush(shine);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(QColor(225, 230, 240));
    p.drawEllipse(centre, radius * 0.32, radius * 0.32);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, radius * 0.12, radius * 0.12);
}

void QuestionMark(QPainter& p, QPointF at, int pixels, QColor colour) {
    p.setFont(Font(pixels, true));
    p.setPen(colour);
    p.drawText(QRectF(at.x() - pixels, at.y() - pixels, 2 * pixels, 2 * pixels), Qt::AlignCenter, "?");
}

// A button picture: two glyphs side by side, normal then disabled.
void ButtonPicture(const char* name, int glyphWidth, int style) {
    QImage glyph = Blank(glyphWidth, 73);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(glyphWidth / 2.0, 36.5);
    DrawDisc(p, centre, 33);
    if (style == 1) { // four question marks around the hole
        for (const QPointF offset : {QPointF(-16, -15), QPointF(16, -15), QPointF(-16, 16), QPointF(16, 16)})
            QuestionMark(p, centre + offset, 15, QColor(200, 40, 40));
    } else if (style == 2) { // many small question marks
        for (int i = 0; i < 12; ++i) {
            const double angle = i * 3.14159265 / 6;
            QuestionMark(p, centre + QPointF(23 * std::cos(angle), 23 * std::sin(angle)), 10, QColor(30, 90, 180));
        }
    } else { // one large question mark behind a magnifier
        QuestionMark(p, centre, 34, QColor(40, 140, 60));
        p.setPen(QPen(QColor(60, 60, 60), 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre + QPointF(10, 10), 12, 12);
        p.drawLine(centre + QPointF(19, 19), centre + QPointF(30, 30));
    }
    p.end();
    QImage picture = Blank(glyphWidth * 2, 73);
    QPainter both(&picture);
    both.drawImage(0, 0, glyph);
    both.drawImage(glyphWidth, 0, Greyed(glyph));
    both.end();
    Save(picture, name);
}

QImage ClipboardGlyph(int size) {
    QImage image = Blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 32.0;
    p.setPen(QPen(QColor(100, 60, 20), 1));
    p.setBrush(QColor(170, 110, 50));
    p.drawRoundedRect(QRectF(5 * s, 3 * s, 22 * s, 28 * s), 2 * s, 2 * s);
    p.setBrush(Qt::white);
    p.setPen(QColor(150, 150, 150));
    p.drawRect(QRectF(8 * s, 7 * s, 16 * s, 21 * s));
    p.setPen(QPen(QColor(90, 90, 90), 1));
    for (int line = 0; line < 4; ++line)
        p.drawLine(QPointF(10 * s, (12 + 4 * line) * s), QPointF(22 * s, (12 + 4 * line) * s));
    p.setBrush(QColor(160, 160, 170));
    p.setPen(QColor(80, 80, 90));
    p.drawRoundedRect(QRectF(11 * s, 1 * s, 10 * s, 5 * s), 1.5 * s, 1.5 * s);
    return image;
}

void MenuGlyphs() {
    QImage exitGlyph = Blank(16, 16);
    {
        QPainter p(&exitGlyph);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(90, 60, 30));
        p.setBrush(QColor(160, 110, 60));
        p.drawRect(QRectF(2.5, 1.5, 8, 13));
        p.setPen(QPen(QColor(200, 30, 30), 2));
        p.drawLine(QPointF(7, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(11.5, 5), QPointF(14.5, 8));
        p.drawLine(QPointF(11.5, 11), QPointF(14.5, 8));
    }
    Save(exitGlyph, "ID_MENU_EXIT_COLOUR");
    Save(Greyed(exitGlyph), "ID_MENU_EXIT_GRAY");

    QImage identify = Blank(16, 16);
    {
        QPainter p(&identify);
        p.setRenderHint(QPainter::Antialiasing);
        DrawDisc(p, QPointF(8, 8), 7);
    }
    Save(identify, "ID_MENU_IDENTIFY_COLOUR");
    Save(Greyed(identify), "ID_MENU_IDENTIFY_GREY");

    const QImage clipboard = ClipboardGlyph(16);
    Save(clipboard, "ID_MENU_CLIPBOARD_COLOUR");
    Save(Greyed(clipboard), "ID_MENU_CLIPBOARD_GREY");

    QImage binary = Blank(16, 16);
    {
        QPainter p(&binary);
        p.setPen(QColor(20, 110, 40));
        p.setFont(Font(8, true));
        p.drawText(QRect(0, 0, 16, 8), Qt::AlignCenter, "01");
        p.setPen(QColor(20, 60, 160));
        p.drawText(QRect(0, 8, 16, 8), Qt::AlignCenter, "10");
    }
    Save(binary, "ID_MENU_BINARY_COLOUR");
    Save(Greyed(binary), "ID_MENU_BINARY_GREY");
}

void OptionPictures() {
    QImage off = Blank(16, 16);
    {
        QPainter p(&off);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(130, 130, 130));
        p.setBrush(QColor(235, 235, 235));
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
    }
    Save(off, "ID_OPTION_OFF");
    QImage on = Blank(16, 16);
    {
        QPainter p(&on);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(30, 110, 40));
        p.setBrush(QColor(200, 240, 200));
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
        p.setPen(QPen(QColor(20, 130, 30), 2.2));
        p.drawLine(QPointF(4.5, 8), QPointF(7, 11));
        p.drawLine(QPointF(7, 11), QPointF(12, 4.5));
    }
    Save(on, "ID_OPTION_ON");
}

void AboutPicture() {
    QImage image(420, 200, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor(20, 40, 90));
    sky.setColorAt(1, QColor(60, 100, 170));
    p.fillRect(image.rect(), sky);
    DrawDisc(p, QPointF(95, 105), 70);
    // Every text is sized to fit the room right of the disc (x 180 to 412).
    constexpr int TextLeft = 180;
    constexpr int TextWidth = 232;
    const struct {
        const char* text;
        int top, height, pixels;
        bool bold;
        QColor colour;
    } lines[] = {
        {"Tavrel", 55, 60, 44, true, Qt::white},
        {"Recordable DVD media identification", 112, 24, 15, false, Qt::white},
        {"DVD+R  DVD+R DL  DVD+RW  DVD-R  DVD-RW", 140, 20, 11, false, QColor(190, 205, 230)},
    };
    for (const auto& line : lines) {
        p.setPen(line.colour);
        p.setFont(FittedFont(line.text, line.pixels, TextWidth, line.bold));
        p.drawText(QRect(TextLeft, line.top, TextWidth, line.height), Qt::AlignLeft | Qt::AlignVCenter, line.text);
    }
    p.end();
    Save(image, "ID_ABOUT");
}

// A face on a coloured disc: mouth curved up (good), straight (average) or down (bad); a question mark
// for no rating.
QImage RatingFace(QColor fill, int mood) {
    QImage image = Blank(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fill.darker(160), 1.5));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    if (mood == 2) {
        QuestionMark(p, QPointF(16, 16), 20, Qt::white);
        p.end();
        return image;
    }
    p.setBrush(QColor(40, 40, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(11, 12), 2.2, 2.8);
    p.drawEllipse(QPointF(21, 12), 2.2, 2.8);
    p.setPen(QPen(QColor(40, 40, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    if (mood == 1)
        p.drawArc(QRectF(9, 12, 14, 11), 200 * 16, 140 * 16);
    else if (mood == -1)
        p.drawArc(QRectF(9, 19, 14, 10), 20 * 16, 140 * 16);
    else
        p.drawLine(QPointF(10.5, 22), QPointF(21.5, 22));
    p.end();
    return image;
}

// The submission dialog: four rating pictures in colour and grey, a disc, a drive and the Submit glyphs.
void SubmissionPictures() {
    struct Rating {
        const char* colourName;
        const char* greyName;
        QColor fill;
        int mood;
    };
    const Rating ratings[] = {
        {"ID_GOOD_RATING_COLOUR", "ID_GOOD_RATING_GREY", QColor(90, 190, 80), 1},
        {"ID_AVERAGE_RATING_COLOUR", "ID_AVERAGE_RATING_GREY", QColor(240, 200, 50), 0},
        {"ID_BAD_RATING_COLOUR", "ID_BAD_RATING_GREY", QColor(220, 70, 60), -1},
        {"ID_NO_RATING_COLOUR", "ID_NO_RATING_GREY", QColor(90, 130, 200), 2},
    };
    for (const Rating& rating : ratings) {
        const QImage face = RatingFace(rating.fill, rating.mood);
        Save(face, rating.colourName);
        Save(Greyed(face), rating.greyName);
    }
    QImage disc = Blank(32, 32);
    QPainter discPainter(&disc);
    discPainter.setRenderHint(QPainter::Antialiasing);
    DrawDisc(discPainter, QPointF(16, 16), 15);
    discPainter.end();
    Save(disc, "ID_SUBMIT_DISC");
    QImage drive = Blank(32, 32);
    QPainter drivePainter(&drive);
    drivePainter.setRenderHint(QPainter::Antialiasing);
    drivePainter.setPen(QColor(60, 60, 70));
    drivePainter.setBrush(QColor(200, 200, 205));
    drivePainter.drawRoundedRect(QRectF(1.5, 9.5, 29, 14), 2, 2);
    drivePainter.setBrush(QColor(120, 120, 130));
    drivePainter.drawRect(QRectF(4.5, 13.5, 18, 3));
    drivePainter.setBrush(QColor(60, 190, 80));
    drivePainter.drawEllipse(QPointF(26, 19), 1.5, 1.5);
    drivePainter.end();
    Save(drive, "ID_SUBMIT_DRIVE");
    QImage arrow = Blank(16, 16);
    QPainter arrowPainter(&arrow);
    arrowPainter.setRenderHint(QPainter::Antialiasing);
    arrowPainter.setPen(Qt::NoPen);
    arrowPainter.setBrush(QColor(30, 120, 200));
    const QPointF shape[] = {{8, 1}, {15, 8}, {11, 8}, {11, 15}, {5, 15}, {5, 8}, {1, 8}};
    arrowPainter.drawPolygon(shape, 7);
    arrowPainter.end();
    QImage submit = Blank(32, 16);
    QPainter both(&submit);
    both.drawImage(0, 0, arrow);
    both.drawImage(16, 0, Greyed(arrow));
    both.end();
    Save(submit, "ID_BUTTON_SUBMIT");
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    outputFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    Logo("+R", 26, 19, QColor(30, 90, 190), "ID_LOGO_PLUS_R_ENABLED", "ID_LOGO_PLUS_R_DISABLED");
    Logo("+RW", 43, 19, QColor(30, 90, 190), "ID_LOGO_PLUS_RW_ENABLED", "ID_LOGO_PLUS_RW_DISABLED");
    Logo("-R", 26, 21, QColor(190, 40, 40), "ID_LOGO_MINUS_R_ENABLED", "ID_LOGO_MINUS_R_DISABLED");
    Logo("-RW", 43, 21, QColor(190, 40, 40), "ID_LOGO_MINUS_RW_ENABLED", "ID_LOGO_MINUS_RW_DISABLED");
    ButtonPicture("ID_BUTTON_4Q", 75, 1);
    ButtonPicture("ID_BUTTON_BUTTON_MANY_Q", 75, 2);
    ButtonPicture("ID_BUTTON_Q_LUC", 69, 3);
    const QImage clipboard = ClipboardGlyph(32);
    QImage clipboardButton = Blank(64, 32);
    QPainter p(&clipboardButton);
    p.drawImage(0, 0, clipboard);
    p.drawImage(32, 0, Greyed(clipboard));
    p.end();
    Save(clipboardButton, "ID_BUTTON_CLIPBOARD");
    MenuGlyphs();
    OptionPictures();
    AboutPicture();
    SubmissionPictures();
    QImage white(1, 1, QImage::Format_RGB32);
    white.fill(Qt::white);
    Save(white, "ID_WHITE_PIXEL");
    return 0;
}
