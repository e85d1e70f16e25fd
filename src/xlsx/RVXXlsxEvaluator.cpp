/*
 * Parses and computes an arithmetic expression by recursive descent. Sum handles + and -, Product
 * handles * and /, Unary handles signs, and Primary handles brackets and numbers; each level calls
 * the next tighter one, so the precedence follows from the calls. One TParser serves one
 * expression, and every level shares the read position fAt. Take skips blanks before it compares a
 * character, so spaces may stand anywhere between tokens. Every error leaves through Fail as a
 * TRVXError.
 */
#include "xlsx/RVXXlsxEvaluator.h"

#include "objects/RVXError.h"

#include <QLocale>

namespace {

// Brackets and signs nest at most this deep: a template's expression is never that deep, and a hostile one
// cannot exhaust the stack.
constexpr int kMaximumDepth = 64;

class TParser
{
public:
    explicit TParser(const QString& iText) : fText(iText) {}

    double Parse()
    {
        // Sum stops at the first character it cannot use, so anything left unread is an error: in
        // "2 3" it returns 2, and the 3 is reported.
        const double value = Sum();
        SkipBlanks();
        if (fAt < fText.size())
            Fail(QStringLiteral("unexpected \"%1\"").arg(fText.mid(fAt)));
        return value;
    }

private:
    [[noreturn]] void Fail(const QString& iWhat) const
    {
        // A long expression is named by its start, so the message stays readable.
        const QString shown = fText.size() > 80 ? fText.left(80) + QStringLiteral("…") : fText;
        throw TRVXError(QStringLiteral("The expression \"%1\" cannot be worked out: %2.").arg(shown, iWhat));
    }

    void SkipBlanks()
    {
        while (fAt < fText.size() && fText.at(fAt).isSpace())
            ++fAt;
    }

    bool Take(QChar iChar)
    {
        SkipBlanks();
        if (fAt < fText.size() && fText.at(fAt) == iChar) {
            ++fAt;
            return true;
        }
        return false;
    }

    double Sum()
    {
        double value = Product();
        for (;;) {
            if (Take(u'+'))
                value += Product();
            else if (Take(u'-'))
                value -= Product();
            else
                return value;
        }
    }

    double Product()
    {
        double value = Unary();
        for (;;) {
            if (Take(u'*')) {
                value *= Unary();
            } else if (Take(u'/')) {
                const double divisor = Unary();
                // A zero divisor gives 0 whether it is written or computed: both "5/0" and
                // "5/(2-2)" give 0.
                value = divisor == 0 ? 0 : value / divisor;
            } else {
                return value;
            }
        }
    }

    double Unary()
    {
        // Every bracket and every sign passes through Unary, since Primary's bracket calls Sum,
        // then Product, then Unary, so one counter bounds both: 65 nested brackets or signs fail.
        // The depth is lowered again only on the way out of a successful call.
        if (++fDepth > kMaximumDepth)
            Fail(QStringLiteral("its brackets and signs nest more than %1 deep").arg(kMaximumDepth));
        double value = 0;
        if (Take(u'-'))
            value = -Unary();
        else if (Take(u'+'))
            value = Unary();
        else
            value = Primary();
        --fDepth;
        return value;
    }

    double Primary()
    {
        if (Take(u'(')) {
            const double value = Sum();
            if (!Take(u')'))
                Fail(QStringLiteral("a bracket is not closed"));
            return value;
        }
        SkipBlanks();
        const qsizetype start = fAt;
        while (fAt < fText.size() && (fText.at(fAt).isDigit() || fText.at(fAt) == u'.'))
            ++fAt;
        // An exponent is taken only when a digit follows the "e" and its optional sign: "2e5"
        // gives 200000, but in "2e" the "e" stays unread and Parse reports it as unexpected.
        if (fAt < fText.size() && (fText.at(fAt) == u'e' || fText.at(fAt) == u'E')) {
            qsizetype at = fAt + 1;
            if (at < fText.size() && (fText.at(at) == u'+' || fText.at(at) == u'-'))
                ++at;
            if (at < fText.size() && fText.at(at).isDigit()) {
                fAt = at;
                while (fAt < fText.size() && fText.at(fAt).isDigit())
                    ++fAt;
            }
        }
        if (fAt == start)
            Fail(fAt < fText.size() ? QStringLiteral("\"%1\" is not a number").arg(fText.mid(fAt))
                                    : QStringLiteral("a number is missing at the end"));
        bool ok = false;
        // The C locale makes "." the decimal point whatever the user's locale is.
        const double value = QLocale::c().toDouble(QStringView(fText).mid(start, fAt - start), &ok);
        if (!ok)
            Fail(QStringLiteral("\"%1\" is not a number").arg(fText.mid(start, fAt - start)));
        return value;
    }

    QString fText;
    qsizetype fAt = 0;
    int fDepth = 0;
};

} // namespace

double EvaluateExpression(const QString& iExpression)
{
    return TParser(iExpression).Parse();
}
