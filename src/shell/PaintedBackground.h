#pragma once
// The backgrounds of the login and menu windows, painted in code: the system's name and the
// words and pictures that the windows' transparent click areas lie over. A partner picture,
// when one is installed, is shown in their place.
#include <QMap>
#include <QPixmap>
#include <QRect>
#include <QWidget>

class QPainter;

// Where each word was drawn, in window coordinates, by the objectName of the control it belongs
// to ("title" for the system's name). A click area's word lies over it; a text box's word
// (its caption) lies to its left.
using DrawnWords = QMap<QString, QRect>;

// The words and pictures of each window. Each click area shows its accessibleName; a text box
// its accessibleName as its caption. Places follow the controls' geometry.
DrawnWords PaintLoginBackground(QPainter& p, const QWidget& window);
DrawnWords PaintMenuBackground(QPainter& p, const QWidget& window);

// Fills its window under every other control: the partner picture when set, else the painting.
class BackgroundPicture : public QWidget {
public:
    using Painter = DrawnWords (*)(QPainter&, const QWidget&);
    BackgroundPicture(QWidget* window, Painter painter);

    void setPicture(const QPixmap& picture);
    bool hasPicture() const { return !picture_.isNull(); }
    // Where the painting puts its words now (painted into a throwaway image).
    DrawnWords words() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter painter_;
    QPixmap picture_;
};
