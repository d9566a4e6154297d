// One element with many attributes, read by the import's document tree (Parse), by the export
// engine's (ParseDocument) and by the DOM loader: the time each takes by the number of
// attributes, side by side with the toolkit's stream reader alone (whose check of each
// attribute against every one before it is what an element past kMaxXMLAttributes is refused
// for). Up to the bound the tree's plain pass reads the element; past it every reader refuses it
// in one pass over the bytes, in a time that grows with the document's length.
//
//   bench_xml_attributes
#include "bench/ProcStats.h"
#include "shared/TGX_XMLLoad.h"
#include "shared/TGX_XMLTree.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

QByteArray Element(int attributes)
{
    QByteArray d = "<Response status=\"ok\"><Titles><Title";
    for (int i = 0; i < attributes; ++i) d += " a" + QByteArray::number(i) + "=\"v" + QByteArray::number(i) + "\"";
    return d + "/></Titles></Response>";
}

// Milliseconds of Read, and whether it read the document.
template <class F>
void Time(const char* what, F read)
{
    QElapsedTimer t;
    t.start();
    const bool ok = read();
    std::printf("  %-34s %9.2f ms  %s\n", what, double(t.nsecsElapsed()) / 1e6, ok ? "read" : "refused");
}

} // namespace

int main()
{
    std::printf("load average %.2f\n", LoadAverage());
    for (const int n : {16, 200, kMaxXMLAttributes, kMaxXMLAttributes + 1, 10000, 30000, 90000, 270000}) {
        const QByteArray d = Element(n);
        std::printf("one element with %d attributes (%lld bytes):\n", n, static_cast<long long>(d.size()));
        Time("tree, as the import reads it", [&] { return tXMLTree().Parse(d); });
        Time("tree, as the engine reads it", [&] { return tXMLTree().ParseDocument(d); });
        Time("DOM loader", [&] {
            QDomDocument doc;
            return LoadXMLDocument(d, doc);
        });
        // (its time grows with the square: 90,000 attributes take it over half a minute)
        if (n <= 30000)
            Time("the toolkit's stream reader alone", [&] {
                QXmlStreamReader r(d);
                while (!r.atEnd()) r.readNext();
                return !r.hasError();
            });
    }
    return 0;
}
