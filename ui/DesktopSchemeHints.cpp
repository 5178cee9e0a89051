// The desktop's colour scheme, as Qt 6.5 and later tell it.
#include "DesktopScheme.h"

#include <QGuiApplication>
#include <QStyleHints>

bool DesktopSaysDark()
{
    return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
}

void WhenDesktopSchemeChanges(QObject *context, const std::function<void()> &changed)
{
    QObject::connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, context,
                     [changed] { changed(); });
}
