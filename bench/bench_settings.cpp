// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a settings file that has grown large or is full of junk: the cost must stay linear
// in its size, so that a damaged file cannot hold up the start. Saving the settings at the end,
// flushed to the disk before the rename, beside the same write without the flushes.
#include "shell/IniFile.h"
#include "shell/Unit_Var.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Printable junk with line breaks, "=" and the odd "[section]" line, as a damaged file shows.
QByteArray Junk(qsizetype size)
{
    QRandomGenerator random(7);
    QByteArray junk(size, Qt::Uninitialized);
    for (char &c : junk)
        c = static_cast<char>(random.bounded(1, 128));
    return junk;
}

void BM_ReadJunk(benchmark::State &state)
{
    const QByteArray junk = Junk(state.range(0));
    for (auto _ : state) {
        const lmk::TIniFile ini = lmk::TIniFile::FromBytes(junk);
        benchmark::DoNotOptimize(ini.Value(u"JPEG", u"Quality"));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadJunk)->RangeMultiplier(4)->Range(1 << 20, 16 << 20)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Every line a key of one section: the worst case for the key index.
void BM_ReadManyKeys(benchmark::State &state)
{
    QByteArray file = "[EDIT]\n";
    for (int i = 0; file.size() < state.range(0); ++i)
        file += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    for (auto _ : state) {
        const lmk::TIniFile ini = lmk::TIniFile::FromBytes(file);
        benchmark::DoNotOptimize(ini.Value(u"EDIT", u"Key1"));
    }
    state.SetBytesProcessed(state.iterations() * file.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadManyKeys)->RangeMultiplier(4)->Range(1 << 20, 16 << 20)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The program's own save at its end: every setting into the file, through a temporary file that
// is flushed to the disk (file and folder) before and after the rename.
void BM_SaveSettingsAtEnd(benchmark::State &state)
{
    QTemporaryDir folder(QStringLiteral("bench_settings-XXXXXX"));  // on the disk, not in memory
    const QString fileName = folder.filePath(QStringLiteral("Lumikon.ini"));
    for (auto _ : state)
        lmk::SaveSettingsFile(fileName);
}
BENCHMARK(BM_SaveSettingsAtEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// For comparison: the same bytes through a temporary file and a rename, without any flush.
void BM_SaveSettingsUnflushed(benchmark::State &state)
{
    QTemporaryDir folder(QStringLiteral("bench_settings-XXXXXX"));
    const QString fileName = folder.filePath(QStringLiteral("Lumikon.ini"));
    lmk::SaveSettingsFile(fileName);
    const QByteArray bytes = lmk::TIniFile(fileName).ToBytes();
    const QString temporary = fileName + QStringLiteral(".neu");
    for (auto _ : state) {
        lmk::TIniFile ini(fileName);
        lmk::WriteSettingsTo(ini);
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(ini.ToBytes()) != bytes.size())
            state.SkipWithError("cannot write");
        file.close();
        std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(fileName).constData());
    }
}
BENCHMARK(BM_SaveSettingsUnflushed)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
