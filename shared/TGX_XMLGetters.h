#pragma once
// Read routines over a QDom document tree: each reads one value of a node, of a child
// element or of an attribute and falls back to the caller's default.
//
// "Child" is always a direct child element found by its exact name (letter case matters;
// the first one in document order wins). The text of an element is its text content.
// Integers: decimal, or hexadecimal with a "$" or "0x" prefix, with an optional sign.
// Booleans: "True"/"False" in any letter case, or a number (0 = False, other = True).
// The routines that look up a child take a node index as their last argument, which they
// accept and do not use.
//
// Documents from outside are read with LoadXMLDocument (shared/TGX_XMLLoad.h): a document it
// refuses gives a null document, whose getters see no node and return their defaults.
#include "shared/TGX_XMLLoad.h"
#include "shared/TGX_XMLTree.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomNode>
#include <QString>
#include <QStringList>

QString GetNodeStrDef(const QDomNode& Root, const QString& Name, const QString& Default, int NodeIndex = 0);
int GetNodeIntDef(const QDomNode& Root, const QString& Name, int Default, int NodeIndex = 0);
bool GetNodeBoolDef(const QDomNode& Root, const QString& Name, bool Default, int NodeIndex = 0);
QString GetNodeAttrStrDef(const QDomNode& Node, const QString& Name, const QString& Default);
int GetNodeAttrIntDef(const QDomNode& Node, const QString& Name, int Default);
bool GetNodeAttrBoolDef(const QDomNode& Node, const QString& Name, bool Default);
// Text of Root/Name/Child.
QString GetChildNodeStrDef(const QDomNode& Root, const QString& Name, const QString& Child, const QString& Default,
    int NodeIndex = 0);
// Attribute Child of Root/Name.
QString GetChildNodeAttrStrDef(const QDomNode& Root, const QString& Name, const QString& Child, const QString& Default,
    int NodeIndex = 0);
// When child Name exists: AoS gets the text of each child node of Name (elements, text and
// CDATA, in document order; comments and processing instructions are not values) and the
// result is True; otherwise AoS is left alone and the result is False.
bool GetNodeChildsIntoArrayOfStr(const QDomNode& Root, const QString& Name, QStringList& AoS, int NodeIndex = 0);
// The same with the value of attribute Attribute of each child node (Default when missing).
bool GetNodeChildsAttribsIntoArrayOfStr(const QDomNode& Root, const QString& Name, const QString& Attribute,
    const QString& Default, QStringList& AoS, int NodeIndex = 0);

// The same over the import's document tree (shared/TGX_XMLTree.h), with the same results.
QString GetNodeStrDef(const tXMLNode& Root, const QString& Name, const QString& Default, int NodeIndex = 0);
int GetNodeIntDef(const tXMLNode& Root, const QString& Name, int Default, int NodeIndex = 0);
bool GetNodeBoolDef(const tXMLNode& Root, const QString& Name, bool Default, int NodeIndex = 0);
QString GetNodeAttrStrDef(const tXMLNode& Node, const QString& Name, const QString& Default);
int GetNodeAttrIntDef(const tXMLNode& Node, const QString& Name, int Default);
bool GetNodeAttrBoolDef(const tXMLNode& Node, const QString& Name, bool Default);
QString GetChildNodeStrDef(const tXMLNode& Root, const QString& Name, const QString& Child, const QString& Default,
    int NodeIndex = 0);
QString GetChildNodeAttrStrDef(const tXMLNode& Root, const QString& Name, const QString& Child, const QString& Default,
    int NodeIndex = 0);
bool GetNodeChildsIntoArrayOfStr(const tXMLNode& Root, const QString& Name, QStringList& AoS, int NodeIndex = 0);
bool GetNodeChildsAttribsIntoArrayOfStr(const tXMLNode& Root, const QString& Name, const QString& Attribute,
    const QString& Default, QStringList& AoS, int NodeIndex = 0);

// The conversions the getters use; false when the text is not a value of that kind.
bool XMLTextToInt(const QString& text, int& value);
bool XMLTextToBool(const QString& text, bool& value);
