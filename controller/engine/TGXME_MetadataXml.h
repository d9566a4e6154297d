#pragma once
// The metadata documents the export engine writes (title, movie, series and episode files):
// the declaration XMLPrefix, the tag line comment TGXME.XMLTagline, then one element copied
// from an API reply with the changes the writer makes. Elements, attributes and texts stay as
// My Movies sent them, attributes in the order they were sent.
//
// A document is built from text (tMetadataDocument::Build) into a compact tree (one node array
// and one character buffer: a few times the text's size, where a DOM tree would take about a
// kilobyte a node) that keeps what the DOM would keep, attributes in the order they were sent,
// and takes the writer's changes. Written as UTF-8 with a byte-order mark, indented by two
// blanks per level with LF line ends, or without added indentation.
#include "shared/TGX_XMLTree.h"

#include <QByteArray>
#include <QString>

#include <memory>

inline const QString XMLPrefix = QStringLiteral(R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>)");

// The tag line comment of a program: "<!-- This file was created by " + Maker (name and
// version, "TGX Metadata Exporter (TGXE) v.1.2.3.4") + " and is intended for use by Tanager
// Showcase (TGX). For more information on TGX and TGXE, please visit https://" + the support
// host + ")-->"; without a support host (the build sets none) the sentence that would point
// nowhere is left out: "... (TGX).-->".
QString MakeXMLTagline(const QString& Maker);

// The text, as sent, of the index-th child element of the reply's root (from its start tag to
// its end tag). Empty when there is none.
QString ReplyElementText(const QString& Reply, int Index);

class tMetadataDocument
{
public:
    // XMLPrefix + XMLTagline + ElementText, parsed (no DTDs, no external entities), with the
    // refusals and the fault texts of the DOM parser. False with *Error when it is no document.
    bool Build(const QString& ElementText, QString* Error = nullptr);

    // The tree, for its changes (elements and texts added, children removed).
    tXMLTree& Tree() { return *tree_; }
    const tXMLTree& Tree() const { return *tree_; }
    tXMLNode Root() const { return tree_->documentElement(); }

    // The file's bytes: UTF-8 with a byte-order mark; Indented: two blanks per level, LF.
    QByteArray Bytes(bool Indented) const;

private:
    // (held apart, so that a document moves without its nodes losing their tree)
    std::unique_ptr<tXMLTree> tree_ = std::make_unique<tXMLTree>();
    qsizetype size_ = 0; // the length of the text it was built from
};
