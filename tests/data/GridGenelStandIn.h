#pragma once
// A general component as the grid sees it: folders under a temporary directory ("Grid/", "Ini/"), texts marked
// as translated ("tr:" before them, for any component). Installed while the object lives.

#include "data/RyGridGenel.h"
#include "platform/vcl/Component.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QTemporaryDir>

struct GridGenelStandIn {
    QTemporaryDir dir;
    vcl::TObjectComponent component;
    // The components that texts were translated for, in order.
    QList<const vcl::TComponent*> translatedFor;
    GridGenelStandIn() {
        QDir().mkpath(dir.path() + "/Grid");
        QDir().mkpath(dir.path() + "/Ini");
        data::TGridGenelServices s;
        s.Default = [this]() -> vcl::TComponent* { return &component; };
        s.Folder = [this](vcl::TComponent* g, data::TGridFolder f) {
            if (g != &component) return QString();
            return QString(dir.path() + (f == data::TGridFolder::Grid ? "/Grid/" : "/Ini/"));
        };
        s.Translate = [this](vcl::TComponent* g, const QString& t) {
            translatedFor << g;
            return "tr:" + t;
        };
        data::SetGridGenelServices(std::move(s));
    }
    ~GridGenelStandIn() { data::SetGridGenelServices({}); }
    GridGenelStandIn(const GridGenelStandIn&) = delete;
    GridGenelStandIn& operator=(const GridGenelStandIn&) = delete;
    QString grid(const QString& name) const { return dir.path() + "/Grid/" + name; }
    QString ini(const QString& name) const { return dir.path() + "/Ini/" + name; }
};
