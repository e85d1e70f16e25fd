// rvx-screen-grab: saves a picture of the X screen, or of one area of it, so that scripts/screenshots can
// show a program exactly as its window manager framed it.
//
//   rvx-screen-grab PNG [X Y WIDTH HEIGHT]

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments().mid(1);
    if (args.size() != 1 && args.size() != 5) {
        std::fputs("Usage: rvx-screen-grab PNG [X Y WIDTH HEIGHT]\n", stderr);
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fputs("rvx-screen-grab: no screen\n", stderr);
        return 1;
    }
    QPixmap shot = screen->grabWindow(0);
    if (args.size() == 5) {
        const QRect area(args.at(1).toInt(), args.at(2).toInt(), args.at(3).toInt(), args.at(4).toInt());
        shot = shot.copy(area.intersected(shot.rect()));
    }
    const bool saved = shot.save(args.at(0));
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(args.at(0)));
    return saved ? 0 : 1;
}
