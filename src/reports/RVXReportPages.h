#pragma once

// The laid-out report: pages of items placed in millimetres from the top-left corner of the paper. The
// screen preview, the printer and the PDF all paint these same items, so they show the same lines.

#include "reports/RVXReportTemplate.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

struct TRVXPageItem
{
    enum TKind
    {
        piText, // one line of text, never wrapped again
        piLine, // along the top edge of the rectangle, or its left edge when it is narrower than tall
        piBox,
        piImage
    };

    TKind Kind = piText;
    QString Element; // the name of the template element it comes from
    QRectF Rect;     // millimetres on the paper
    QString Text;
    TRVXReportFont Font;
    TRVXTextAlign Align = TRVXTextAlign::Left;
    double PenWidth = 0.25; // millimetres
    QImage Image;
};

struct TRVXReportPage
{
    QList<TRVXPageItem> Items;
};

struct TRVXReportPages
{
    QSizeF PageSize{210, 297}; // millimetres
    QList<TRVXReportPage> Pages;
    // What the template asks for and the data cannot give (an unknown pipeline or column, a page limit
    // that cut rows off), one sentence each.
    QStringList Problems;

    // The items of one element on a page, in the order they print.
    QList<TRVXPageItem> ItemsOf(const QString& iElement, int iPage = 0) const
    {
        QList<TRVXPageItem> items;
        if (iPage < 0 || iPage >= Pages.size())
            return items;
        for (const TRVXPageItem& item : Pages.at(iPage).Items)
            if (item.Element.compare(iElement, Qt::CaseInsensitive) == 0)
                items.append(item);
        return items;
    }
};
