#include "expected.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace morvalen::test {

namespace {

TypedTexts Read() {
    QFile file(QStringLiteral(":/morvalen-tests/texts.txt"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read the typed texts");
    const QString all = QString::fromUtf8(file.readAll());

    TypedTexts typed;
    static const QRegularExpression reportSection(QStringLiteral("^report ([0-3])$"));
    QString section;
    int titles = 0;
    for (const QString& line : all.split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const std::string text = line.toStdString();
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (section == QLatin1String("captions") && fields.size() == 2) {
            typed.captions[fields[0].toStdString()] = fields[1].toStdString();
        } else if (section == QLatin1String("titles") && titles < 4) {
            typed.titles.at(static_cast<std::size_t>(titles++)) = text;
        } else if (section == QLatin1String("writers") && fields.size() == 3 &&
                   fields[0].toInt() == static_cast<int>(typed.writers.size())) {
            typed.writers.push_back({fields[1].toStdString(), fields[2].toInt()});
        } else if (section == QLatin1String("task")) {
            typed.task.push_back(text);
        } else if (const QRegularExpressionMatch report = reportSection.match(section);
                   report.hasMatch()) {
            typed.reports.at(static_cast<std::size_t>(report.captured(1).toInt())).push_back(text);
        } else {
            qFatal("typed texts: a line out of place in [%s]: %s", qPrintable(section),
                   qPrintable(line));
        }
    }
    if (titles != 4 || typed.writers.size() != 52 || typed.task.size() != 8 ||
        typed.captions.size() != 3)
        qFatal("typed texts: %d titles, %d writers, %d task lines, %d captions", titles,
               static_cast<int>(typed.writers.size()), static_cast<int>(typed.task.size()),
               static_cast<int>(typed.captions.size()));
    return typed;
}

}  // namespace

const TypedTexts& Typed() {
    static const TypedTexts typed = Read();
    return typed;
}

std::string WithLineBreaks(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string TaskText() { return WithLineBreaks(Typed().task); }

int PeriodOf(Index row) { return Typed().writers.at(static_cast<std::size_t>(row)).period; }

std::string ExpectedReport(int period) {
    return WithLineBreaks(Typed().reports.at(static_cast<std::size_t>(period)));
}

Index LastRowOf(int period) {
    Index last = -1;
    for (Index row = 0; row < static_cast<Index>(Typed().writers.size()); ++row)
        if (PeriodOf(row) == period) last = row;
    return last;
}

}  // namespace morvalen::test
