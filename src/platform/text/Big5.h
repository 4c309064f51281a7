// Big5 (code page 950 flavour) text: conversion to and from Unicode, widths in Big5 bytes,
// representability and truncation that never splits a character. Built on iconv.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

class Big5
{
public:
    // Unicode -> Big5 bytes. Characters Big5 cannot hold become '?' (use canEncode() to refuse first).
    static QByteArray encode(const QString &text);
    // Big5 bytes -> Unicode. Invalid sequences become U+FFFD; never throws.
    static QString decode(const QByteArray &bytes);
    // Width of a text in Big5 bytes (ASCII 1, a double-byte character 2; an unmappable character counts 2).
    static int byteWidth(const QString &text);
    // Whether every character of the text has a Big5 form the database also accepts.
    static bool canEncode(const QString &text);
    // The first character Big5 cannot hold, or a null QChar-free empty string when all can.
    static QString firstUnencodable(const QString &text);
    // The first character that has no Big5 form at all (encode() would write '?' for it), or an
    // empty string when every character has one. Weaker than firstUnencodable(): a file may hold
    // characters the database refuses, such as the euro sign.
    static QString firstUnmappable(const QString &text);
    // The longest prefix of the text whose Big5 width is at most maxBytes; never splits a character.
    static QString truncateToWidth(const QString &text, int maxBytes);
};

} // namespace platform
