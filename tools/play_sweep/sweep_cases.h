#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/play_sweep/play_scripts.h"
#include "tools/play_sweep/sweep_fields.h"

// The files the play sweep changes (game paths), each with the plays that use
// what it holds.
struct cSweptFile {
  std::string path;
  std::vector<cPlayScript (*)()> plays;
};
const std::vector<cSweptFile>& SweptFiles();

// One case of the table: a field of a file set to one value, with the switch
// it takes effect under turned on, or with the field that bounds it at one of
// its ends (tools/play_sweep/sweep_pairs.h).
struct cSweepCase {
  const cSweptFile* file = nullptr;
  cSweepField field;
  cSweepValue value;
  struct cAlso {
    cSweepField field;
    cSweepValue value;
  };
  std::vector<cAlso> also;
  // The plays of the case: the file's, or those where its switch takes effect.
  std::vector<cPlayScript (*)()> plays;
  // "FILE FIELD VALUE", then " with FIELD VALUE" for each further field, as the
  // report and the allow-list name it.
  std::string Name() const;
  // The pair the case belongs to, "FILE FIELD with FIELD" (its fields without
  // their values, as the report names a pair); empty for a plain case.
  std::string PairName() const;
  // Sets the case's values into the file's bytes.
  void Apply(std::vector<uint8_t>& bytes) const;
};

// Every case of the project in the current folder, in a fixed order (files, their
// fields in file order, the values); error names a file that cannot be read.
std::vector<cSweepCase> SweepCases(std::string& error);
// For each case of the table, the place of its pair among the table's pairs in
// the order they first appear (-1 for a plain case): a share of the pairs is
// chosen by it, each pair whole, so that every pair of the share is judged.
std::vector<long> PairPlaces(const std::vector<cSweepCase>& cases);

// Every play of the table, each once: the files' and the pairs'.
std::vector<cPlayScript (*)()> SweepPlays();

// How many frames of the first stage the stage play takes (default 600;
// KORVANE_PLAY_SWEEP_FRAMES changes it).
int StagePlayFrames();
