// SPDX-License-Identifier: GPL-3.0-or-later
// Cross-check of the shipped maker table against libburn's guess functions: for every code both know,
// the same company (compared without case, punctuation and company-form words), or a row of the
// documented list of deliberate differences. Prints each comparison; exits 1 on a disagreement that is
// not listed, and on a listed difference that no longer occurs.
#include "makers/MakerTable.h"

#include <libburn/libburn.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tavrel::MakerFamily;

// MMC profile numbers libburn decides the ID's kind by.
constexpr int ProfileDvdMinusR = 0x11;
constexpr int ProfileDvdPlusR = 0x1B;
constexpr int ProfileBdR = 0x41;

// A blank 80-minute CD's last possible lead-out start, handed to libburn beside the lead-in.
constexpr int LeadOutMinute = 79;
constexpr int LeadOutSecond = 59;
constexpr int LeadOutFrame = 74;

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Words that name a company's legal form, not the company.
const std::set<std::string> FormWords = {"co", "company", "corp", "corporation", "inc", "ltd",  "limited",
                                         "sa", "s",       "a",    "pte",         "sdn", "bhd",  "srl",
                                         "r",  "l",       "the",  "kk",          "plc", "gmbh", "incorporated"};

std::string Normalised(const std::string& company) {
    std::string spaced;
    for (const char c : company)
        spaced += std::isalnum(static_cast<unsigned char>(c)) ? char(std::tolower(static_cast<unsigned char>(c))) : ' ';
    std::istringstream words(spaced);
    std::string word, result;
    while (words >> word)
        if (!FormWords.count(word))
            result += (result.empty() ? "" : " ") + word;
    return result;
}

struct Freed {
    void operator()(char* text) const { std::free(text); }
};
using BurnText = std::unique_ptr<char, Freed>;

// libburn's answer, or "" when it knows no company for the code.
std::string LibburnCompany(MakerFamily family, const std::string& key, int frame) {
    BurnText answer;
    if (family == MakerFamily::CdAtip) {
        const std::optional<tavrel::LeadInTime> time = tavrel::ParseLeadInTime(key);
        if (!time)
            return {};
        answer.reset(burn::burn_guess_cd_manufacturer(time->Minute, time->Second, time->Frame + frame, LeadOutMinute,
                                                      LeadOutSecond, LeadOutFrame, 0));
    } else {
        // libburn's form of an ID: blanks as "_".
        std::string word = key;
        for (char& c : word)
            if (c == ' ')
                c = '_';
        const int profile = family == MakerFamily::DvdPlus    ? ProfileDvdPlusR
                            : family == MakerFamily::DvdMinus ? ProfileDvdMinusR
                                                              : ProfileBdR;
        std::string media = "000";
        answer.reset(burn::burn_guess_manufacturer(profile, word.data(), media.data(), 0));
    }
    if (!answer)
        return {};
    const std::string text = answer.get();
    if (text.rfind("Unknown", 0) == 0 || text.find("no manufacturer code") != std::string::npos)
        return {};
    return text;
}

// Whether a row's sources name libburn's guess functions ("libburn", not "libburn-doc[...]").
bool TaggedLibburn(const std::string& sources) {
    std::istringstream words(sources);
    std::string word;
    while (words >> word)
        if (word == "libburn")
            return true;
    return false;
}

// "family<TAB>key<TAB>libburn's company<TAB>why"; lines beginning "#" are comments.
std::map<std::pair<std::string, std::string>, std::string> ReadDifferences(const std::string& path, bool& ok) {
    std::map<std::pair<std::string, std::string>, std::string> listed;
    std::istringstream lines(ReadFile(path));
    std::string line;
    ok = true;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> columns;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '\t'))
            columns.push_back(cell);
        if (columns.size() != 4 || columns[3].empty()) {
            std::cerr << path << ": a difference needs family, key, libburn's company and why: " << line << '\n';
            ok = false;
            continue;
        }
        listed[{columns[0], columns[1]}] = columns[2];
    }
    return listed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: maker_crosscheck MAKER_TABLE DIFFERENCES\n";
        return 2;
    }
    const tavrel::MakerTableOutcome parsed = tavrel::ParseMakerTable(ReadFile(argv[1]));
    if (!parsed.Ok()) {
        for (const tavrel::MakerTableError& error : parsed.Errors)
            std::cerr << argv[1] << ':' << error.Line << ": " << error.Message << '\n';
        return 1;
    }
    bool listOk = true;
    auto differences = ReadDifferences(argv[2], listOk);
    std::set<std::pair<std::string, std::string>> used;
    int compared = 0, agreed = 0, listed = 0, failed = 0;
    for (const tavrel::MakerRow& row : parsed.Table->Rows()) {
        const std::string family = tavrel::MakerFamilyName(row.Family);
        // A CD row covers ten frames; libburn is asked for each of them.
        const int frames = row.Family == MakerFamily::CdAtip && row.Match == tavrel::MakerMatch::AtipDecade ? 10 : 1;
        bool known = false;
        for (int frame = 0; frame < frames; ++frame) {
            const std::string theirs = LibburnCompany(row.Family, row.Key, frame);
            if (theirs.empty())
                continue;
            known = true;
            ++compared;
            const std::string code = family + " " + row.Key + (frames > 1 ? " +" + std::to_string(frame) : "");
            if (Normalised(theirs) == Normalised(row.Company)) {
                ++agreed;
                continue;
            }
            const auto entry = differences.find({family, row.Key});
            if (entry != differences.end() && Normalised(entry->second) == Normalised(theirs)) {
                used.insert(entry->first);
                ++listed;
                std::cout << "listed difference  " << code << ": table \"" << row.Company << "\", libburn \"" << theirs
                          << "\"\n";
                continue;
            }
            ++failed;
            std::cout << "DIFFERENT          " << code << ": table \"" << row.Company << "\", libburn \"" << theirs
                      << "\" (not in " << argv[2] << ")\n";
        }
        // The sources column says "libburn" only where libburn knows the code.
        if (!known && TaggedLibburn(row.Sources)) {
            ++failed;
            std::cout << "UNKNOWN TO LIBBURN " << family << " " << row.Key << " (line " << row.Line
                      << "): its sources say libburn\n";
        }
    }
    for (const auto& [key, company] : differences)
        if (!used.count(key)) {
            std::cout << "STALE              " << key.first << " " << key.second << ": listed as \"" << company
                      << "\" but libburn and the table no longer differ there\n";
            ++failed;
        }
    std::cout << compared << " codes both know: " << agreed << " the same company, " << listed
              << " listed differences, " << failed << " faults\n";
    return failed == 0 && listOk && compared > 0 ? 0 : 1;
}
