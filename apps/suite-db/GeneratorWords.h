// Word lists of the benchmark data generator and the names, addresses and telephone numbers built
// from them: Traditional Chinese that Big5 holds, kept within the byte widths of the columns.
#pragma once

#include "GeneratorRandom.h"

#include <QList>
#include <QString>

namespace suitedb {

class GeneratorWords
{
public:
    // A product category: its class code and name, the base units its products come in and the
    // goods and sizes it is made of.
    struct Category
    {
        QString code; // PD_ITEMID, e.g. "G03"
        QString name;
        QList<QString> units;
        QList<QString> goods;
        QList<QString> sizes;
        bool farmGoods = false; // some of its products are tax-exempt
    };
    static const QList<Category> &categories();

    struct City
    {
        QString name;      // "台北市"
        QString shortName; // "台北"
        QString areaCode;
        QList<QString> districts;
    };
    static const QList<City> &cities();

    static const QList<QString> &brands();
    static const QList<QString> &variants();
    static const QList<QString> &innerPacks(); // never a base unit
    static const QList<QString> &trades();
    static const QList<QString> &companySuffixes();
    static const QList<QString> &returnNotes();
    static const QList<QString> &returnModes(); // FR_FLAG values
    static const QList<QString> &promotionNames();

    // "陳志明": a surname and two given characters.
    static QString personName(GeneratorRandom &random);
    // "台北市中山區民生路二段118號", at most 50 Big5 bytes.
    static QString address(GeneratorRandom &random, const City &city);
    // "02-2718-3345" for a city, "0912-345-678" for a mobile.
    static QString telephone(GeneratorRandom &random, const City &city);
    static QString mobile(GeneratorRandom &random);

    // Every word of every list, for checking that Big5 and the database take them all.
    static QList<QString> vocabulary();
};

} // namespace suitedb
