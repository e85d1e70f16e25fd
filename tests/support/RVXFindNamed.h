#pragma once

// The one way a test finds a widget, action or object by its object name: the child of that name and
// kind, or null with a warning that names what is missing (the test then fails where it uses it).

#include <QObject>
#include <QString>
#include <QtGlobal>

template <class T> T* FindNamed(const QObject* iParent, const QString& iName)
{
    T* child = iParent ? iParent->findChild<T*>(iName) : nullptr;
    if (!child)
        qWarning("no %s named %s", T::staticMetaObject.className(), qPrintable(iName));
    return child;
}
