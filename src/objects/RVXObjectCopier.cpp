/*
 * Copies an object tree in three steps. The saver writes it to text, and the identifier of each
 * object reported through ObjectWritten is collected. Every one of those identifiers is then
 * replaced throughout the text by a newly generated one, and the object loader reads the result
 * back. Only written objects get new identifiers, so references inside the copy point at the
 * copies, while identifiers of objects outside the tree stay as they are.
 */
#include "objects/RVXObjectCopier.h"

#include "objects/RVXObjectLoader.h"

#include <QHash>

#include <QSet>

#include <map>

namespace {

// Replaces, in one pass over each line, every occurrence (ignoring case) of any old identifier by
// its new one. Identifiers are grouped by length and found with a rolling hash, so the work grows
// with the text, not with text times identifiers.
class TIdentifierReplacer
{
public:
    void Add(const QString& iOld, const QString& iNew)
    {
        if (iOld.isEmpty())
            return;
        const QString upper = iOld.toUpper();
        Group& group = fGroups[upper.size()];
        // An identifier already added, in any case, keeps its first replacement.
        if (group.Replacement.contains(upper))
            return;
        group.Replacement.insert(upper, iNew);
        group.Hashes.insert(HashOf(upper));
        // TopPower is set once per group: for length 4 it is kBase cubed, the weight of the
        // character that leaves the window as it slides.
        if (group.TopPower == 0) {
            group.TopPower = 1;
            for (qsizetype i = 1; i < upper.size(); ++i)
                group.TopPower *= kBase;
        }
    }

    QString Apply(const QString& iLine)
    {
        const QStringView line(iLine);
        for (auto& [length, group] : fGroups)
            group.HashedAt = -1;
        QString result;
        qsizetype copiedUpTo = 0;
        qsizetype pos = 0;
        while (pos < line.size()) {
            qsizetype matched = 0;
            // Longer identifiers are tried first at each position.
            for (auto it = fGroups.rbegin(); it != fGroups.rend() && matched == 0; ++it) {
                const qsizetype length = it->first;
                Group& group = it->second;
                if (pos + length > line.size())
                    continue;
                // The hash rolls forward only when this group hashed the window one place to the
                // left. The check pos > 0 keeps the reset value -1 from matching at the start.
                // After a skip past a match, or when a longer group matched first, the window is
                // hashed anew; unsigned arithmetic wraps alike on both paths.
                if (group.HashedAt == pos - 1 && pos > 0)
                    group.Hash =
                        (group.Hash - Folded(line[pos - 1]) * group.TopPower) * kBase + Folded(line[pos + length - 1]);
                else
                    group.Hash = HashOf(line.sliced(pos, length));
                group.HashedAt = pos;
                if (!group.Hashes.contains(group.Hash))
                    continue;
                // Equal hashes only shortlist a position; the upper-cased text is then looked up,
                // so a hash collision never causes a replacement.
                const auto found = group.Replacement.constFind(line.sliced(pos, length).toString().toUpper());
                if (found == group.Replacement.cend())
                    continue;
                // With "AB12" mapped to "XY99", "x=ab12;" becomes "x=" and "XY99" here, and ";" is
                // appended after the loop.
                result.append(line.sliced(copiedUpTo, pos - copiedUpTo));
                result.append(found.value());
                matched = length;
            }
            // Scanning resumes after replaced text, so replacements never overlap.
            pos += matched > 0 ? matched : 1;
            if (matched > 0)
                copiedUpTo = pos;
        }
        // When nothing matched, the line is returned as given without building a copy.
        if (copiedUpTo == 0)
            return iLine;
        result.append(line.sliced(copiedUpTo));
        return result;
    }

private:
    static constexpr quint64 kBase = 1000003;

    struct Group
    {
        QHash<QString, QString> Replacement; // upper-case old identifier -> new identifier
        QSet<quint64> Hashes;
        quint64 TopPower = 0; // kBase to the power length - 1
        quint64 Hash = 0;
        qsizetype HashedAt = -1;
    };

    static quint64 Folded(QChar iChar)
    {
        const char16_t c = iChar.unicode();
        if (c < 0x80)
            return (c >= u'a' && c <= u'z') ? c - 32 : c;
        return iChar.toUpper().unicode();
    }

    static quint64 HashOf(QStringView iText)
    {
        quint64 hash = 0;
        for (QChar c : iText)
            hash = hash * kBase + Folded(c);
        return hash;
    }

    std::map<qsizetype, Group> fGroups;
};

} // namespace

std::unique_ptr<TRVXSaveableObject> TRVXObjectCopier::CopyObject(TRVXSaveableObject* iRVXObject)
{
    TRVXObjectCopier copier;
    return copier.CopyRVXObject(iRVXObject);
}

std::unique_ptr<TRVXSaveableObject> TRVXObjectCopier::CopyRVXObject(TRVXSaveableObject* iRVXObject)
{
    // Clears identifiers left from an earlier use of the same copier.
    FstrlRVXIDs.clear();
    FObjectToCopy = iRVXObject;
    // ObjectWritten fills FstrlRVXIDs while the text is written, so the renewal must come after
    // this call.
    FObjectText = CreateTextForObject(iRVXObject);
    RenewIdentifiers();
    TRVXObjectLoader loader;
    // The exchange hands the text to the loader and leaves the member empty.
    return loader.LoadRVXObjectFromText(std::exchange(FObjectText, {}));
}

void TRVXObjectCopier::ObjectWritten(TRVXSaveableObject* obj)
{
    FstrlRVXIDs.append(obj->RVXID());
}

void TRVXObjectCopier::RenewIdentifiers()
{
    TIdentifierReplacer replacer;
    // Each old identifier gets its own fresh one from GetRVXID.
    for (const QString& id : std::as_const(FstrlRVXIDs))
        replacer.Add(id, TRVXSaveableObject::GetRVXID());
    // Identifiers hold no line breaks, so the whole text is one pass.
    FObjectText = replacer.Apply(FObjectText);
}
