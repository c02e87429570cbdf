// A message saved and opened against plain and safe stdio writing and reading the same bytes.
#include "figure_common.h"

#include <cstdio>
#include <cstdlib>
#include <io.h>
#include <string>
#include <vector>

#include "message/message_file_win32.h"
#include "message/message_text.h"

namespace {

enum class MessageWay { Program, Stdio, DurableStdio };

void BenchMessage(int runs, MessageWay way) {
    const bool floor = way != MessageWay::Program;
    const std::vector<std::string> texts = MessageTexts();
    const std::string bytes = EncodeMessageFile("Default.defs", texts);
    std::vector<double> saves;
    std::vector<double> opens;
    std::vector<double> both;
    for (int i = 0; i <= runs; ++i) {
        std::string path = "Outgoing\\bench" + std::to_string(i % 2) + ".plr";
        double start = NowMs();
        if (way == MessageWay::Stdio) {
            FILE* file = std::fopen(path.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        } else if (way == MessageWay::DurableStdio) {
            // What keeping an earlier file safe costs at the least: a file
            // beside it, forced to disk, then renamed over it.
            std::string temporary = path + ".new";
            FILE* file = std::fopen(temporary.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fflush(file);
            FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
            std::fclose(file);
            MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
        } else {
            std::string reason;
            if (!WriteMessageText(path, "Default.defs", texts, &reason)) {
                std::fprintf(stderr, "message: save failed: %s\n", reason.c_str());
                std::exit(1);
            }
        }
        double saved = NowMs();
        size_t got = 0;
        if (floor) {
            std::string back(bytes.size() + 16, '\0');
            FILE* file = std::fopen(path.c_str(), "rb");
            got = std::fread(&back[0], 1, back.size(), file);
            std::fclose(file);
        } else {
            got = ReadMessageText(path).fieldTexts.size() == texts.size() ? bytes.size() : 0;
        }
        double opened = NowMs();
        if (got != bytes.size()) {
            std::fprintf(stderr, "message: read back %zu of %zu\n", got, bytes.size());
            std::exit(1);
        }
        if (i > 0) {
            saves.push_back(saved - start);
            opens.push_back(opened - saved);
            both.push_back(opened - start);
        }
    }
    std::string name = way == MessageWay::Program ? "message"
                       : way == MessageWay::Stdio ? "message-floor"
                                                  : "message-floor-durable";
    PrintResult(name + "-save", saves);
    PrintResult(name + "-open", opens);
    PrintResult(name, both, Extra("file_kb", static_cast<double>(bytes.size()) / 1024.0));
}

} // namespace

void MessageFigure(const FigureArgs& args) {
    BenchMessage(args.runs, MessageWay::Program);
}
void MessageFloorFigure(const FigureArgs& args) {
    BenchMessage(args.runs, MessageWay::Stdio);
}
void MessageFloorDurableFigure(const FigureArgs& args) {
    BenchMessage(args.runs, MessageWay::DurableStdio);
}
