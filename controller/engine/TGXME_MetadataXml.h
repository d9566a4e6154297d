#pragma once
// The metadata documents the export engine writes (title, movie, series and episode files):
// the declaration XMLPrefix, the tag line comment TGXME.XMLTagline, then one element copied
// from an API reply with the changes the writer makes. Elements, attributes and texts stay as
// My Movies sent them, attributes in the order they were sent.
//
// A document is built from text (tMetadataDocument::Build) and kept as a QDomDocument for the
// changes; the attribute order of every element that came from the text is remembered, since
// the DOM keeps attributes in no particular order. Written as UTF-8 with a byte-order mark,
// indented by two blanks per level with LF line ends, or without added indentation.
#include <QByteArray>
#include <QDomDocument>
#include <QHash>
#include <QString>
#include <QStringList>

inline const QString XMLPrefix = QStringLiteral(R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>)");

// The tag line comment of a program: "<!-- This file was created by " + Maker (name and
// version, "TGX Metadata Exporter (TGXE) v.1.2.3.4") + " and is intended for use by Tanager
// Showcase (TGX). For more information on TGX and TGXE, please visit https://" + the support
// host + ")-->"; without a support host (the build sets none) the sentence that would point
// nowhere is left out: "... (TGX).-->".
QString MakeXMLTagline(const QString& Maker);

// The text of Element in the reply Reply as sent (from its start tag to its end tag), for
// Element taken from the document that LoadMMAPIReply made of Reply: the index-th child
// element of the root. Empty when there is none.
QString ReplyElementText(const QString& Reply, int Index);

class tMetadataDocument
{
public:
    // XMLPrefix + XMLTagline + ElementText, parsed (no DTDs, no external entities). False
    // with *Error when it is no document.
    bool Build(const QString& ElementText, QString* Error = nullptr);

    QDomDocument& Doc() { return doc_; }
    const QDomDocument& Doc() const { return doc_; }
    QDomElement Root() const { return doc_.documentElement(); }

    // The file's bytes: UTF-8 with a byte-order mark; Indented: two blanks per level, LF.
    QByteArray Bytes(bool Indented) const;

private:
    QDomDocument doc_;
    // Attribute names in their order, by the line and column at which the element was read.
    QHash<qint64, QStringList> order_;
};
