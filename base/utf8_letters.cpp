#include "base/utf8_letters.h"

#include <algorithm>
#include <vector>

#include "base/encoding.h"

namespace {

constexpr uint32_t kFirstMark = 0x0300;
constexpr uint32_t kLastMark = 0x036F;

// The combining classes of the marks U+0300..U+036F, by runs (UnicodeData.txt, field 3).
struct ClassRun {
  uint16_t first, last;
  uint8_t combining_class;
};
constexpr ClassRun kClassRuns[] = {
    {0x0300, 0x0314, 230}, {0x0315, 0x0315, 232}, {0x0316, 0x0319, 220}, {0x031A, 0x031A, 232},
    {0x031B, 0x031B, 216}, {0x031C, 0x0320, 220}, {0x0321, 0x0322, 202}, {0x0323, 0x0326, 220},
    {0x0327, 0x0328, 202}, {0x0329, 0x0333, 220}, {0x0334, 0x0338, 1},   {0x0339, 0x033C, 220},
    {0x033D, 0x0344, 230}, {0x0345, 0x0345, 240}, {0x0346, 0x0346, 230}, {0x0347, 0x0349, 220},
    {0x034A, 0x034C, 230}, {0x034D, 0x034E, 220}, {0x034F, 0x034F, 0},   {0x0350, 0x0352, 230},
    {0x0353, 0x0356, 220}, {0x0357, 0x0357, 230}, {0x0358, 0x0358, 232}, {0x0359, 0x035A, 220},
    {0x035B, 0x035B, 230}, {0x035C, 0x035C, 233}, {0x035D, 0x035E, 234}, {0x035F, 0x035F, 233},
    {0x0360, 0x0361, 234}, {0x0362, 0x0362, 233}, {0x0363, 0x036F, 230},
};

// Every letter of Latin-1 Supplement, Latin Extended-A and -B (up to U+024F) and Latin Extended
// Additional (U+1E00..U+1EFF: Vietnamese, Welsh) whose canonical decomposition is a letter and
// one mark of U+0300..U+036F (UnicodeData.txt, field 5), as base, mark, letter; sorted by
// base, then mark.
// A letter of two marks composes in two steps ("u", U+0308 give "ü"; "ü", U+0304 give "ǖ").
struct Composition {
  uint16_t base, mark, letter;
};
constexpr Composition kCompositions[] = {
    {0x0041, 0x0300, 0x00C0},  // A with grave
    {0x0041, 0x0301, 0x00C1},  // A with acute
    {0x0041, 0x0302, 0x00C2},  // A with circumflex
    {0x0041, 0x0303, 0x00C3},  // A with tilde
    {0x0041, 0x0304, 0x0100},  // A with macron
    {0x0041, 0x0306, 0x0102},  // A with breve
    {0x0041, 0x0307, 0x0226},  // A with dot above
    {0x0041, 0x0308, 0x00C4},  // A with diaeresis
    {0x0041, 0x0309, 0x1EA2},  // A with hook above
    {0x0041, 0x030A, 0x00C5},  // A with ring above
    {0x0041, 0x030C, 0x01CD},  // A with caron
    {0x0041, 0x030F, 0x0200},  // A with double grave
    {0x0041, 0x0311, 0x0202},  // A with inverted breve
    {0x0041, 0x0323, 0x1EA0},  // A with dot below
    {0x0041, 0x0325, 0x1E00},  // A with ring below
    {0x0041, 0x0328, 0x0104},  // A with ogonek
    {0x0042, 0x0307, 0x1E02},  // B with dot above
    {0x0042, 0x0323, 0x1E04},  // B with dot below
    {0x0042, 0x0331, 0x1E06},  // B with line below
    {0x0043, 0x0301, 0x0106},  // C with acute
    {0x0043, 0x0302, 0x0108},  // C with circumflex
    {0x0043, 0x0307, 0x010A},  // C with dot above
    {0x0043, 0x030C, 0x010C},  // C with caron
    {0x0043, 0x0327, 0x00C7},  // C with cedilla
    {0x0044, 0x0307, 0x1E0A},  // D with dot above
    {0x0044, 0x030C, 0x010E},  // D with caron
    {0x0044, 0x0323, 0x1E0C},  // D with dot below
    {0x0044, 0x0327, 0x1E10},  // D with cedilla
    {0x0044, 0x032D, 0x1E12},  // D with circumflex below
    {0x0044, 0x0331, 0x1E0E},  // D with line below
    {0x0045, 0x0300, 0x00C8},  // E with grave
    {0x0045, 0x0301, 0x00C9},  // E with acute
    {0x0045, 0x0302, 0x00CA},  // E with circumflex
    {0x0045, 0x0303, 0x1EBC},  // E with tilde
    {0x0045, 0x0304, 0x0112},  // E with macron
    {0x0045, 0x0306, 0x0114},  // E with breve
    {0x0045, 0x0307, 0x0116},  // E with dot above
    {0x0045, 0x0308, 0x00CB},  // E with diaeresis
    {0x0045, 0x0309, 0x1EBA},  // E with hook above
    {0x0045, 0x030C, 0x011A},  // E with caron
    {0x0045, 0x030F, 0x0204},  // E with double grave
    {0x0045, 0x0311, 0x0206},  // E with inverted breve
    {0x0045, 0x0323, 0x1EB8},  // E with dot below
    {0x0045, 0x0327, 0x0228},  // E with cedilla
    {0x0045, 0x0328, 0x0118},  // E with ogonek
    {0x0045, 0x032D, 0x1E18},  // E with circumflex below
    {0x0045, 0x0330, 0x1E1A},  // E with tilde below
    {0x0046, 0x0307, 0x1E1E},  // F with dot above
    {0x0047, 0x0301, 0x01F4},  // G with acute
    {0x0047, 0x0302, 0x011C},  // G with circumflex
    {0x0047, 0x0304, 0x1E20},  // G with macron
    {0x0047, 0x0306, 0x011E},  // G with breve
    {0x0047, 0x0307, 0x0120},  // G with dot above
    {0x0047, 0x030C, 0x01E6},  // G with caron
    {0x0047, 0x0327, 0x0122},  // G with cedilla
    {0x0048, 0x0302, 0x0124},  // H with circumflex
    {0x0048, 0x0307, 0x1E22},  // H with dot above
    {0x0048, 0x0308, 0x1E26},  // H with diaeresis
    {0x0048, 0x030C, 0x021E},  // H with caron
    {0x0048, 0x0323, 0x1E24},  // H with dot below
    {0x0048, 0x0327, 0x1E28},  // H with cedilla
    {0x0048, 0x032E, 0x1E2A},  // H with breve below
    {0x0049, 0x0300, 0x00CC},  // I with grave
    {0x0049, 0x0301, 0x00CD},  // I with acute
    {0x0049, 0x0302, 0x00CE},  // I with circumflex
    {0x0049, 0x0303, 0x0128},  // I with tilde
    {0x0049, 0x0304, 0x012A},  // I with macron
    {0x0049, 0x0306, 0x012C},  // I with breve
    {0x0049, 0x0307, 0x0130},  // I with dot above
    {0x0049, 0x0308, 0x00CF},  // I with diaeresis
    {0x0049, 0x0309, 0x1EC8},  // I with hook above
    {0x0049, 0x030C, 0x01CF},  // I with caron
    {0x0049, 0x030F, 0x0208},  // I with double grave
    {0x0049, 0x0311, 0x020A},  // I with inverted breve
    {0x0049, 0x0323, 0x1ECA},  // I with dot below
    {0x0049, 0x0328, 0x012E},  // I with ogonek
    {0x0049, 0x0330, 0x1E2C},  // I with tilde below
    {0x004A, 0x0302, 0x0134},  // J with circumflex
    {0x004B, 0x0301, 0x1E30},  // K with acute
    {0x004B, 0x030C, 0x01E8},  // K with caron
    {0x004B, 0x0323, 0x1E32},  // K with dot below
    {0x004B, 0x0327, 0x0136},  // K with cedilla
    {0x004B, 0x0331, 0x1E34},  // K with line below
    {0x004C, 0x0301, 0x0139},  // L with acute
    {0x004C, 0x030C, 0x013D},  // L with caron
    {0x004C, 0x0323, 0x1E36},  // L with dot below
    {0x004C, 0x0327, 0x013B},  // L with cedilla
    {0x004C, 0x032D, 0x1E3C},  // L with circumflex below
    {0x004C, 0x0331, 0x1E3A},  // L with line below
    {0x004D, 0x0301, 0x1E3E},  // M with acute
    {0x004D, 0x0307, 0x1E40},  // M with dot above
    {0x004D, 0x0323, 0x1E42},  // M with dot below
    {0x004E, 0x0300, 0x01F8},  // N with grave
    {0x004E, 0x0301, 0x0143},  // N with acute
    {0x004E, 0x0303, 0x00D1},  // N with tilde
    {0x004E, 0x0307, 0x1E44},  // N with dot above
    {0x004E, 0x030C, 0x0147},  // N with caron
    {0x004E, 0x0323, 0x1E46},  // N with dot below
    {0x004E, 0x0327, 0x0145},  // N with cedilla
    {0x004E, 0x032D, 0x1E4A},  // N with circumflex below
    {0x004E, 0x0331, 0x1E48},  // N with line below
    {0x004F, 0x0300, 0x00D2},  // O with grave
    {0x004F, 0x0301, 0x00D3},  // O with acute
    {0x004F, 0x0302, 0x00D4},  // O with circumflex
    {0x004F, 0x0303, 0x00D5},  // O with tilde
    {0x004F, 0x0304, 0x014C},  // O with macron
    {0x004F, 0x0306, 0x014E},  // O with breve
    {0x004F, 0x0307, 0x022E},  // O with dot above
    {0x004F, 0x0308, 0x00D6},  // O with diaeresis
    {0x004F, 0x0309, 0x1ECE},  // O with hook above
    {0x004F, 0x030B, 0x0150},  // O with double acute
    {0x004F, 0x030C, 0x01D1},  // O with caron
    {0x004F, 0x030F, 0x020C},  // O with double grave
    {0x004F, 0x0311, 0x020E},  // O with inverted breve
    {0x004F, 0x031B, 0x01A0},  // O with horn
    {0x004F, 0x0323, 0x1ECC},  // O with dot below
    {0x004F, 0x0328, 0x01EA},  // O with ogonek
    {0x0050, 0x0301, 0x1E54},  // P with acute
    {0x0050, 0x0307, 0x1E56},  // P with dot above
    {0x0052, 0x0301, 0x0154},  // R with acute
    {0x0052, 0x0307, 0x1E58},  // R with dot above
    {0x0052, 0x030C, 0x0158},  // R with caron
    {0x0052, 0x030F, 0x0210},  // R with double grave
    {0x0052, 0x0311, 0x0212},  // R with inverted breve
    {0x0052, 0x0323, 0x1E5A},  // R with dot below
    {0x0052, 0x0327, 0x0156},  // R with cedilla
    {0x0052, 0x0331, 0x1E5E},  // R with line below
    {0x0053, 0x0301, 0x015A},  // S with acute
    {0x0053, 0x0302, 0x015C},  // S with circumflex
    {0x0053, 0x0307, 0x1E60},  // S with dot above
    {0x0053, 0x030C, 0x0160},  // S with caron
    {0x0053, 0x0323, 0x1E62},  // S with dot below
    {0x0053, 0x0326, 0x0218},  // S with comma below
    {0x0053, 0x0327, 0x015E},  // S with cedilla
    {0x0054, 0x0307, 0x1E6A},  // T with dot above
    {0x0054, 0x030C, 0x0164},  // T with caron
    {0x0054, 0x0323, 0x1E6C},  // T with dot below
    {0x0054, 0x0326, 0x021A},  // T with comma below
    {0x0054, 0x0327, 0x0162},  // T with cedilla
    {0x0054, 0x032D, 0x1E70},  // T with circumflex below
    {0x0054, 0x0331, 0x1E6E},  // T with line below
    {0x0055, 0x0300, 0x00D9},  // U with grave
    {0x0055, 0x0301, 0x00DA},  // U with acute
    {0x0055, 0x0302, 0x00DB},  // U with circumflex
    {0x0055, 0x0303, 0x0168},  // U with tilde
    {0x0055, 0x0304, 0x016A},  // U with macron
    {0x0055, 0x0306, 0x016C},  // U with breve
    {0x0055, 0x0308, 0x00DC},  // U with diaeresis
    {0x0055, 0x0309, 0x1EE6},  // U with hook above
    {0x0055, 0x030A, 0x016E},  // U with ring above
    {0x0055, 0x030B, 0x0170},  // U with double acute
    {0x0055, 0x030C, 0x01D3},  // U with caron
    {0x0055, 0x030F, 0x0214},  // U with double grave
    {0x0055, 0x0311, 0x0216},  // U with inverted breve
    {0x0055, 0x031B, 0x01AF},  // U with horn
    {0x0055, 0x0323, 0x1EE4},  // U with dot below
    {0x0055, 0x0324, 0x1E72},  // U with diaeresis below
    {0x0055, 0x0328, 0x0172},  // U with ogonek
    {0x0055, 0x032D, 0x1E76},  // U with circumflex below
    {0x0055, 0x0330, 0x1E74},  // U with tilde below
    {0x0056, 0x0303, 0x1E7C},  // V with tilde
    {0x0056, 0x0323, 0x1E7E},  // V with dot below
    {0x0057, 0x0300, 0x1E80},  // W with grave
    {0x0057, 0x0301, 0x1E82},  // W with acute
    {0x0057, 0x0302, 0x0174},  // W with circumflex
    {0x0057, 0x0307, 0x1E86},  // W with dot above
    {0x0057, 0x0308, 0x1E84},  // W with diaeresis
    {0x0057, 0x0323, 0x1E88},  // W with dot below
    {0x0058, 0x0307, 0x1E8A},  // X with dot above
    {0x0058, 0x0308, 0x1E8C},  // X with diaeresis
    {0x0059, 0x0300, 0x1EF2},  // Y with grave
    {0x0059, 0x0301, 0x00DD},  // Y with acute
    {0x0059, 0x0302, 0x0176},  // Y with circumflex
    {0x0059, 0x0303, 0x1EF8},  // Y with tilde
    {0x0059, 0x0304, 0x0232},  // Y with macron
    {0x0059, 0x0307, 0x1E8E},  // Y with dot above
    {0x0059, 0x0308, 0x0178},  // Y with diaeresis
    {0x0059, 0x0309, 0x1EF6},  // Y with hook above
    {0x0059, 0x0323, 0x1EF4},  // Y with dot below
    {0x005A, 0x0301, 0x0179},  // Z with acute
    {0x005A, 0x0302, 0x1E90},  // Z with circumflex
    {0x005A, 0x0307, 0x017B},  // Z with dot above
    {0x005A, 0x030C, 0x017D},  // Z with caron
    {0x005A, 0x0323, 0x1E92},  // Z with dot below
    {0x005A, 0x0331, 0x1E94},  // Z with line below
    {0x0061, 0x0300, 0x00E0},  // small a with grave
    {0x0061, 0x0301, 0x00E1},  // small a with acute
    {0x0061, 0x0302, 0x00E2},  // small a with circumflex
    {0x0061, 0x0303, 0x00E3},  // small a with tilde
    {0x0061, 0x0304, 0x0101},  // small a with macron
    {0x0061, 0x0306, 0x0103},  // small a with breve
    {0x0061, 0x0307, 0x0227},  // small a with dot above
    {0x0061, 0x0308, 0x00E4},  // small a with diaeresis
    {0x0061, 0x0309, 0x1EA3},  // small a with hook above
    {0x0061, 0x030A, 0x00E5},  // small a with ring above
    {0x0061, 0x030C, 0x01CE},  // small a with caron
    {0x0061, 0x030F, 0x0201},  // small a with double grave
    {0x0061, 0x0311, 0x0203},  // small a with inverted breve
    {0x0061, 0x0323, 0x1EA1},  // small a with dot below
    {0x0061, 0x0325, 0x1E01},  // small a with ring below
    {0x0061, 0x0328, 0x0105},  // small a with ogonek
    {0x0062, 0x0307, 0x1E03},  // small b with dot above
    {0x0062, 0x0323, 0x1E05},  // small b with dot below
    {0x0062, 0x0331, 0x1E07},  // small b with line below
    {0x0063, 0x0301, 0x0107},  // small c with acute
    {0x0063, 0x0302, 0x0109},  // small c with circumflex
    {0x0063, 0x0307, 0x010B},  // small c with dot above
    {0x0063, 0x030C, 0x010D},  // small c with caron
    {0x0063, 0x0327, 0x00E7},  // small c with cedilla
    {0x0064, 0x0307, 0x1E0B},  // small d with dot above
    {0x0064, 0x030C, 0x010F},  // small d with caron
    {0x0064, 0x0323, 0x1E0D},  // small d with dot below
    {0x0064, 0x0327, 0x1E11},  // small d with cedilla
    {0x0064, 0x032D, 0x1E13},  // small d with circumflex below
    {0x0064, 0x0331, 0x1E0F},  // small d with line below
    {0x0065, 0x0300, 0x00E8},  // small e with grave
    {0x0065, 0x0301, 0x00E9},  // small e with acute
    {0x0065, 0x0302, 0x00EA},  // small e with circumflex
    {0x0065, 0x0303, 0x1EBD},  // small e with tilde
    {0x0065, 0x0304, 0x0113},  // small e with macron
    {0x0065, 0x0306, 0x0115},  // small e with breve
    {0x0065, 0x0307, 0x0117},  // small e with dot above
    {0x0065, 0x0308, 0x00EB},  // small e with diaeresis
    {0x0065, 0x0309, 0x1EBB},  // small e with hook above
    {0x0065, 0x030C, 0x011B},  // small e with caron
    {0x0065, 0x030F, 0x0205},  // small e with double grave
    {0x0065, 0x0311, 0x0207},  // small e with inverted breve
    {0x0065, 0x0323, 0x1EB9},  // small e with dot below
    {0x0065, 0x0327, 0x0229},  // small e with cedilla
    {0x0065, 0x0328, 0x0119},  // small e with ogonek
    {0x0065, 0x032D, 0x1E19},  // small e with circumflex below
    {0x0065, 0x0330, 0x1E1B},  // small e with tilde below
    {0x0066, 0x0307, 0x1E1F},  // small f with dot above
    {0x0067, 0x0301, 0x01F5},  // small g with acute
    {0x0067, 0x0302, 0x011D},  // small g with circumflex
    {0x0067, 0x0304, 0x1E21},  // small g with macron
    {0x0067, 0x0306, 0x011F},  // small g with breve
    {0x0067, 0x0307, 0x0121},  // small g with dot above
    {0x0067, 0x030C, 0x01E7},  // small g with caron
    {0x0067, 0x0327, 0x0123},  // small g with cedilla
    {0x0068, 0x0302, 0x0125},  // small h with circumflex
    {0x0068, 0x0307, 0x1E23},  // small h with dot above
    {0x0068, 0x0308, 0x1E27},  // small h with diaeresis
    {0x0068, 0x030C, 0x021F},  // small h with caron
    {0x0068, 0x0323, 0x1E25},  // small h with dot below
    {0x0068, 0x0327, 0x1E29},  // small h with cedilla
    {0x0068, 0x032E, 0x1E2B},  // small h with breve below
    {0x0068, 0x0331, 0x1E96},  // small h with line below
    {0x0069, 0x0300, 0x00EC},  // small i with grave
    {0x0069, 0x0301, 0x00ED},  // small i with acute
    {0x0069, 0x0302, 0x00EE},  // small i with circumflex
    {0x0069, 0x0303, 0x0129},  // small i with tilde
    {0x0069, 0x0304, 0x012B},  // small i with macron
    {0x0069, 0x0306, 0x012D},  // small i with breve
    {0x0069, 0x0308, 0x00EF},  // small i with diaeresis
    {0x0069, 0x0309, 0x1EC9},  // small i with hook above
    {0x0069, 0x030C, 0x01D0},  // small i with caron
    {0x0069, 0x030F, 0x0209},  // small i with double grave
    {0x0069, 0x0311, 0x020B},  // small i with inverted breve
    {0x0069, 0x0323, 0x1ECB},  // small i with dot below
    {0x0069, 0x0328, 0x012F},  // small i with ogonek
    {0x0069, 0x0330, 0x1E2D},  // small i with tilde below
    {0x006A, 0x0302, 0x0135},  // small j with circumflex
    {0x006A, 0x030C, 0x01F0},  // small j with caron
    {0x006B, 0x0301, 0x1E31},  // small k with acute
    {0x006B, 0x030C, 0x01E9},  // small k with caron
    {0x006B, 0x0323, 0x1E33},  // small k with dot below
    {0x006B, 0x0327, 0x0137},  // small k with cedilla
    {0x006B, 0x0331, 0x1E35},  // small k with line below
    {0x006C, 0x0301, 0x013A},  // small l with acute
    {0x006C, 0x030C, 0x013E},  // small l with caron
    {0x006C, 0x0323, 0x1E37},  // small l with dot below
    {0x006C, 0x0327, 0x013C},  // small l with cedilla
    {0x006C, 0x032D, 0x1E3D},  // small l with circumflex below
    {0x006C, 0x0331, 0x1E3B},  // small l with line below
    {0x006D, 0x0301, 0x1E3F},  // small m with acute
    {0x006D, 0x0307, 0x1E41},  // small m with dot above
    {0x006D, 0x0323, 0x1E43},  // small m with dot below
    {0x006E, 0x0300, 0x01F9},  // small n with grave
    {0x006E, 0x0301, 0x0144},  // small n with acute
    {0x006E, 0x0303, 0x00F1},  // small n with tilde
    {0x006E, 0x0307, 0x1E45},  // small n with dot above
    {0x006E, 0x030C, 0x0148},  // small n with caron
    {0x006E, 0x0323, 0x1E47},  // small n with dot below
    {0x006E, 0x0327, 0x0146},  // small n with cedilla
    {0x006E, 0x032D, 0x1E4B},  // small n with circumflex below
    {0x006E, 0x0331, 0x1E49},  // small n with line below
    {0x006F, 0x0300, 0x00F2},  // small o with grave
    {0x006F, 0x0301, 0x00F3},  // small o with acute
    {0x006F, 0x0302, 0x00F4},  // small o with circumflex
    {0x006F, 0x0303, 0x00F5},  // small o with tilde
    {0x006F, 0x0304, 0x014D},  // small o with macron
    {0x006F, 0x0306, 0x014F},  // small o with breve
    {0x006F, 0x0307, 0x022F},  // small o with dot above
    {0x006F, 0x0308, 0x00F6},  // small o with diaeresis
    {0x006F, 0x0309, 0x1ECF},  // small o with hook above
    {0x006F, 0x030B, 0x0151},  // small o with double acute
    {0x006F, 0x030C, 0x01D2},  // small o with caron
    {0x006F, 0x030F, 0x020D},  // small o with double grave
    {0x006F, 0x0311, 0x020F},  // small o with inverted breve
    {0x006F, 0x031B, 0x01A1},  // small o with horn
    {0x006F, 0x0323, 0x1ECD},  // small o with dot below
    {0x006F, 0x0328, 0x01EB},  // small o with ogonek
    {0x0070, 0x0301, 0x1E55},  // small p with acute
    {0x0070, 0x0307, 0x1E57},  // small p with dot above
    {0x0072, 0x0301, 0x0155},  // small r with acute
    {0x0072, 0x0307, 0x1E59},  // small r with dot above
    {0x0072, 0x030C, 0x0159},  // small r with caron
    {0x0072, 0x030F, 0x0211},  // small r with double grave
    {0x0072, 0x0311, 0x0213},  // small r with inverted breve
    {0x0072, 0x0323, 0x1E5B},  // small r with dot below
    {0x0072, 0x0327, 0x0157},  // small r with cedilla
    {0x0072, 0x0331, 0x1E5F},  // small r with line below
    {0x0073, 0x0301, 0x015B},  // small s with acute
    {0x0073, 0x0302, 0x015D},  // small s with circumflex
    {0x0073, 0x0307, 0x1E61},  // small s with dot above
    {0x0073, 0x030C, 0x0161},  // small s with caron
    {0x0073, 0x0323, 0x1E63},  // small s with dot below
    {0x0073, 0x0326, 0x0219},  // small s with comma below
    {0x0073, 0x0327, 0x015F},  // small s with cedilla
    {0x0074, 0x0307, 0x1E6B},  // small t with dot above
    {0x0074, 0x0308, 0x1E97},  // small t with diaeresis
    {0x0074, 0x030C, 0x0165},  // small t with caron
    {0x0074, 0x0323, 0x1E6D},  // small t with dot below
    {0x0074, 0x0326, 0x021B},  // small t with comma below
    {0x0074, 0x0327, 0x0163},  // small t with cedilla
    {0x0074, 0x032D, 0x1E71},  // small t with circumflex below
    {0x0074, 0x0331, 0x1E6F},  // small t with line below
    {0x0075, 0x0300, 0x00F9},  // small u with grave
    {0x0075, 0x0301, 0x00FA},  // small u with acute
    {0x0075, 0x0302, 0x00FB},  // small u with circumflex
    {0x0075, 0x0303, 0x0169},  // small u with tilde
    {0x0075, 0x0304, 0x016B},  // small u with macron
    {0x0075, 0x0306, 0x016D},  // small u with breve
    {0x0075, 0x0308, 0x00FC},  // small u with diaeresis
    {0x0075, 0x0309, 0x1EE7},  // small u with hook above
    {0x0075, 0x030A, 0x016F},  // small u with ring above
    {0x0075, 0x030B, 0x0171},  // small u with double acute
    {0x0075, 0x030C, 0x01D4},  // small u with caron
    {0x0075, 0x030F, 0x0215},  // small u with double grave
    {0x0075, 0x0311, 0x0217},  // small u with inverted breve
    {0x0075, 0x031B, 0x01B0},  // small u with horn
    {0x0075, 0x0323, 0x1EE5},  // small u with dot below
    {0x0075, 0x0324, 0x1E73},  // small u with diaeresis below
    {0x0075, 0x0328, 0x0173},  // small u with ogonek
    {0x0075, 0x032D, 0x1E77},  // small u with circumflex below
    {0x0075, 0x0330, 0x1E75},  // small u with tilde below
    {0x0076, 0x0303, 0x1E7D},  // small v with tilde
    {0x0076, 0x0323, 0x1E7F},  // small v with dot below
    {0x0077, 0x0300, 0x1E81},  // small w with grave
    {0x0077, 0x0301, 0x1E83},  // small w with acute
    {0x0077, 0x0302, 0x0175},  // small w with circumflex
    {0x0077, 0x0307, 0x1E87},  // small w with dot above
    {0x0077, 0x0308, 0x1E85},  // small w with diaeresis
    {0x0077, 0x030A, 0x1E98},  // small w with ring above
    {0x0077, 0x0323, 0x1E89},  // small w with dot below
    {0x0078, 0x0307, 0x1E8B},  // small x with dot above
    {0x0078, 0x0308, 0x1E8D},  // small x with diaeresis
    {0x0079, 0x0300, 0x1EF3},  // small y with grave
    {0x0079, 0x0301, 0x00FD},  // small y with acute
    {0x0079, 0x0302, 0x0177},  // small y with circumflex
    {0x0079, 0x0303, 0x1EF9},  // small y with tilde
    {0x0079, 0x0304, 0x0233},  // small y with macron
    {0x0079, 0x0307, 0x1E8F},  // small y with dot above
    {0x0079, 0x0308, 0x00FF},  // small y with diaeresis
    {0x0079, 0x0309, 0x1EF7},  // small y with hook above
    {0x0079, 0x030A, 0x1E99},  // small y with ring above
    {0x0079, 0x0323, 0x1EF5},  // small y with dot below
    {0x007A, 0x0301, 0x017A},  // small z with acute
    {0x007A, 0x0302, 0x1E91},  // small z with circumflex
    {0x007A, 0x0307, 0x017C},  // small z with dot above
    {0x007A, 0x030C, 0x017E},  // small z with caron
    {0x007A, 0x0323, 0x1E93},  // small z with dot below
    {0x007A, 0x0331, 0x1E95},  // small z with line below
    {0x00C2, 0x0300, 0x1EA6},  // A with circumflex and grave
    {0x00C2, 0x0301, 0x1EA4},  // A with circumflex and acute
    {0x00C2, 0x0303, 0x1EAA},  // A with circumflex and tilde
    {0x00C2, 0x0309, 0x1EA8},  // A with circumflex and hook above
    {0x00C4, 0x0304, 0x01DE},  // A with diaeresis and macron
    {0x00C5, 0x0301, 0x01FA},  // A with ring above and acute
    {0x00C6, 0x0301, 0x01FC},  // AE with acute
    {0x00C6, 0x0304, 0x01E2},  // AE with macron
    {0x00C7, 0x0301, 0x1E08},  // C with cedilla and acute
    {0x00CA, 0x0300, 0x1EC0},  // E with circumflex and grave
    {0x00CA, 0x0301, 0x1EBE},  // E with circumflex and acute
    {0x00CA, 0x0303, 0x1EC4},  // E with circumflex and tilde
    {0x00CA, 0x0309, 0x1EC2},  // E with circumflex and hook above
    {0x00CF, 0x0301, 0x1E2E},  // I with diaeresis and acute
    {0x00D4, 0x0300, 0x1ED2},  // O with circumflex and grave
    {0x00D4, 0x0301, 0x1ED0},  // O with circumflex and acute
    {0x00D4, 0x0303, 0x1ED6},  // O with circumflex and tilde
    {0x00D4, 0x0309, 0x1ED4},  // O with circumflex and hook above
    {0x00D5, 0x0301, 0x1E4C},  // O with tilde and acute
    {0x00D5, 0x0304, 0x022C},  // O with tilde and macron
    {0x00D5, 0x0308, 0x1E4E},  // O with tilde and diaeresis
    {0x00D6, 0x0304, 0x022A},  // O with diaeresis and macron
    {0x00D8, 0x0301, 0x01FE},  // O with stroke and acute
    {0x00DC, 0x0300, 0x01DB},  // U with diaeresis and grave
    {0x00DC, 0x0301, 0x01D7},  // U with diaeresis and acute
    {0x00DC, 0x0304, 0x01D5},  // U with diaeresis and macron
    {0x00DC, 0x030C, 0x01D9},  // U with diaeresis and caron
    {0x00E2, 0x0300, 0x1EA7},  // small a with circumflex and grave
    {0x00E2, 0x0301, 0x1EA5},  // small a with circumflex and acute
    {0x00E2, 0x0303, 0x1EAB},  // small a with circumflex and tilde
    {0x00E2, 0x0309, 0x1EA9},  // small a with circumflex and hook above
    {0x00E4, 0x0304, 0x01DF},  // small a with diaeresis and macron
    {0x00E5, 0x0301, 0x01FB},  // small a with ring above and acute
    {0x00E6, 0x0301, 0x01FD},  // small ae with acute
    {0x00E6, 0x0304, 0x01E3},  // small ae with macron
    {0x00E7, 0x0301, 0x1E09},  // small c with cedilla and acute
    {0x00EA, 0x0300, 0x1EC1},  // small e with circumflex and grave
    {0x00EA, 0x0301, 0x1EBF},  // small e with circumflex and acute
    {0x00EA, 0x0303, 0x1EC5},  // small e with circumflex and tilde
    {0x00EA, 0x0309, 0x1EC3},  // small e with circumflex and hook above
    {0x00EF, 0x0301, 0x1E2F},  // small i with diaeresis and acute
    {0x00F4, 0x0300, 0x1ED3},  // small o with circumflex and grave
    {0x00F4, 0x0301, 0x1ED1},  // small o with circumflex and acute
    {0x00F4, 0x0303, 0x1ED7},  // small o with circumflex and tilde
    {0x00F4, 0x0309, 0x1ED5},  // small o with circumflex and hook above
    {0x00F5, 0x0301, 0x1E4D},  // small o with tilde and acute
    {0x00F5, 0x0304, 0x022D},  // small o with tilde and macron
    {0x00F5, 0x0308, 0x1E4F},  // small o with tilde and diaeresis
    {0x00F6, 0x0304, 0x022B},  // small o with diaeresis and macron
    {0x00F8, 0x0301, 0x01FF},  // small o with stroke and acute
    {0x00FC, 0x0300, 0x01DC},  // small u with diaeresis and grave
    {0x00FC, 0x0301, 0x01D8},  // small u with diaeresis and acute
    {0x00FC, 0x0304, 0x01D6},  // small u with diaeresis and macron
    {0x00FC, 0x030C, 0x01DA},  // small u with diaeresis and caron
    {0x0102, 0x0300, 0x1EB0},  // A with breve and grave
    {0x0102, 0x0301, 0x1EAE},  // A with breve and acute
    {0x0102, 0x0303, 0x1EB4},  // A with breve and tilde
    {0x0102, 0x0309, 0x1EB2},  // A with breve and hook above
    {0x0103, 0x0300, 0x1EB1},  // small a with breve and grave
    {0x0103, 0x0301, 0x1EAF},  // small a with breve and acute
    {0x0103, 0x0303, 0x1EB5},  // small a with breve and tilde
    {0x0103, 0x0309, 0x1EB3},  // small a with breve and hook above
    {0x0112, 0x0300, 0x1E14},  // E with macron and grave
    {0x0112, 0x0301, 0x1E16},  // E with macron and acute
    {0x0113, 0x0300, 0x1E15},  // small e with macron and grave
    {0x0113, 0x0301, 0x1E17},  // small e with macron and acute
    {0x014C, 0x0300, 0x1E50},  // O with macron and grave
    {0x014C, 0x0301, 0x1E52},  // O with macron and acute
    {0x014D, 0x0300, 0x1E51},  // small o with macron and grave
    {0x014D, 0x0301, 0x1E53},  // small o with macron and acute
    {0x015A, 0x0307, 0x1E64},  // S with acute and dot above
    {0x015B, 0x0307, 0x1E65},  // small s with acute and dot above
    {0x0160, 0x0307, 0x1E66},  // S with caron and dot above
    {0x0161, 0x0307, 0x1E67},  // small s with caron and dot above
    {0x0168, 0x0301, 0x1E78},  // U with tilde and acute
    {0x0169, 0x0301, 0x1E79},  // small u with tilde and acute
    {0x016A, 0x0308, 0x1E7A},  // U with macron and diaeresis
    {0x016B, 0x0308, 0x1E7B},  // small u with macron and diaeresis
    {0x017F, 0x0307, 0x1E9B},  // small long s with dot above
    {0x01A0, 0x0300, 0x1EDC},  // O with horn and grave
    {0x01A0, 0x0301, 0x1EDA},  // O with horn and acute
    {0x01A0, 0x0303, 0x1EE0},  // O with horn and tilde
    {0x01A0, 0x0309, 0x1EDE},  // O with horn and hook above
    {0x01A0, 0x0323, 0x1EE2},  // O with horn and dot below
    {0x01A1, 0x0300, 0x1EDD},  // small o with horn and grave
    {0x01A1, 0x0301, 0x1EDB},  // small o with horn and acute
    {0x01A1, 0x0303, 0x1EE1},  // small o with horn and tilde
    {0x01A1, 0x0309, 0x1EDF},  // small o with horn and hook above
    {0x01A1, 0x0323, 0x1EE3},  // small o with horn and dot below
    {0x01AF, 0x0300, 0x1EEA},  // U with horn and grave
    {0x01AF, 0x0301, 0x1EE8},  // U with horn and acute
    {0x01AF, 0x0303, 0x1EEE},  // U with horn and tilde
    {0x01AF, 0x0309, 0x1EEC},  // U with horn and hook above
    {0x01AF, 0x0323, 0x1EF0},  // U with horn and dot below
    {0x01B0, 0x0300, 0x1EEB},  // small u with horn and grave
    {0x01B0, 0x0301, 0x1EE9},  // small u with horn and acute
    {0x01B0, 0x0303, 0x1EEF},  // small u with horn and tilde
    {0x01B0, 0x0309, 0x1EED},  // small u with horn and hook above
    {0x01B0, 0x0323, 0x1EF1},  // small u with horn and dot below
    {0x01B7, 0x030C, 0x01EE},  // ezh with caron
    {0x01EA, 0x0304, 0x01EC},  // O with ogonek and macron
    {0x01EB, 0x0304, 0x01ED},  // small o with ogonek and macron
    {0x0226, 0x0304, 0x01E0},  // A with dot above and macron
    {0x0227, 0x0304, 0x01E1},  // small a with dot above and macron
    {0x0228, 0x0306, 0x1E1C},  // E with cedilla and breve
    {0x0229, 0x0306, 0x1E1D},  // small e with cedilla and breve
    {0x022E, 0x0304, 0x0230},  // O with dot above and macron
    {0x022F, 0x0304, 0x0231},  // small o with dot above and macron
    {0x0292, 0x030C, 0x01EF},  // small ezh with caron
    {0x1E36, 0x0304, 0x1E38},  // L with dot below and macron
    {0x1E37, 0x0304, 0x1E39},  // small l with dot below and macron
    {0x1E5A, 0x0304, 0x1E5C},  // R with dot below and macron
    {0x1E5B, 0x0304, 0x1E5D},  // small r with dot below and macron
    {0x1E62, 0x0307, 0x1E68},  // S with dot below and dot above
    {0x1E63, 0x0307, 0x1E69},  // small s with dot below and dot above
    {0x1EA0, 0x0302, 0x1EAC},  // A with circumflex and dot below
    {0x1EA0, 0x0306, 0x1EB6},  // A with breve and dot below
    {0x1EA1, 0x0302, 0x1EAD},  // small a with circumflex and dot below
    {0x1EA1, 0x0306, 0x1EB7},  // small a with breve and dot below
    {0x1EB8, 0x0302, 0x1EC6},  // E with circumflex and dot below
    {0x1EB9, 0x0302, 0x1EC7},  // small e with circumflex and dot below
    {0x1ECC, 0x0302, 0x1ED8},  // O with circumflex and dot below
    {0x1ECD, 0x0302, 0x1ED9},  // small o with circumflex and dot below
};

// The nearest Windows-1252 letters of each letter of Latin Extended-A, -B and Latin Extended
// Additional that 1252 lacks, sorted by the letter. Where Unicode decomposes the letter, its base
// letter (the first part of the decomposition, taken again until 1252 has it: "ǖ" is "ü" with a
// macron, and 1252 has "ü"). Where it does not, by shape: a stroke, bar, hook or curl left off ("Ł"
// is "L", "đ" "d"), the dotless "ı" as "i", a ligature or digraph as its letters ("Ĳ" "IJ", "ǆ"
// "dž"); "ŀ" and "ŉ" as their compatibility forms "l·" and "'n". By convention rather than by
// decomposition, "ő" and "ű" (double acute) are "ö" and "ü", as German texts write Hungarian
// names. Schwa is "a" as passports write it ("Əliyev" as "Aliyev"); the capital sharp s is
// "ß". Vietnamese letters keep the mark that 1252 has ("ễ" is "ê" with a tilde: "Nguyễn" is
// "Nguyên"). Œ œ Š š Ž ž Ÿ ƒ are in 1252 and not here.
struct Nearest {
  uint16_t letter;
  const char* text;  // Windows-1252, one or two bytes
};
constexpr Nearest kNearest[] = {
    {0x0100, "A"},      // A with macron
    {0x0101, "a"},      // small a with macron
    {0x0102, "A"},      // A with breve
    {0x0103, "a"},      // small a with breve
    {0x0104, "A"},      // A with ogonek
    {0x0105, "a"},      // small a with ogonek
    {0x0106, "C"},      // C with acute
    {0x0107, "c"},      // small c with acute
    {0x0108, "C"},      // C with circumflex
    {0x0109, "c"},      // small c with circumflex
    {0x010A, "C"},      // C with dot above
    {0x010B, "c"},      // small c with dot above
    {0x010C, "C"},      // C with caron
    {0x010D, "c"},      // small c with caron
    {0x010E, "D"},      // D with caron
    {0x010F, "d"},      // small d with caron
    {0x0110, "D"},      // D with stroke
    {0x0111, "d"},      // small d with stroke
    {0x0112, "E"},      // E with macron
    {0x0113, "e"},      // small e with macron
    {0x0114, "E"},      // E with breve
    {0x0115, "e"},      // small e with breve
    {0x0116, "E"},      // E with dot above
    {0x0117, "e"},      // small e with dot above
    {0x0118, "E"},      // E with ogonek
    {0x0119, "e"},      // small e with ogonek
    {0x011A, "E"},      // E with caron
    {0x011B, "e"},      // small e with caron
    {0x011C, "G"},      // G with circumflex
    {0x011D, "g"},      // small g with circumflex
    {0x011E, "G"},      // G with breve
    {0x011F, "g"},      // small g with breve
    {0x0120, "G"},      // G with dot above
    {0x0121, "g"},      // small g with dot above
    {0x0122, "G"},      // G with cedilla
    {0x0123, "g"},      // small g with cedilla
    {0x0124, "H"},      // H with circumflex
    {0x0125, "h"},      // small h with circumflex
    {0x0126, "H"},      // H with stroke
    {0x0127, "h"},      // small h with stroke
    {0x0128, "I"},      // I with tilde
    {0x0129, "i"},      // small i with tilde
    {0x012A, "I"},      // I with macron
    {0x012B, "i"},      // small i with macron
    {0x012C, "I"},      // I with breve
    {0x012D, "i"},      // small i with breve
    {0x012E, "I"},      // I with ogonek
    {0x012F, "i"},      // small i with ogonek
    {0x0130, "I"},      // I with dot above
    {0x0131, "i"},      // small dotless i
    {0x0132, "IJ"},     // ligature IJ
    {0x0133, "ij"},     // small ligature ij
    {0x0134, "J"},      // J with circumflex
    {0x0135, "j"},      // small j with circumflex
    {0x0136, "K"},      // K with cedilla
    {0x0137, "k"},      // small k with cedilla
    {0x0138, "k"},      // small kra
    {0x0139, "L"},      // L with acute
    {0x013A, "l"},      // small l with acute
    {0x013B, "L"},      // L with cedilla
    {0x013C, "l"},      // small l with cedilla
    {0x013D, "L"},      // L with caron
    {0x013E, "l"},      // small l with caron
    {0x013F, "L\xB7"},  // L with middle dot
    {0x0140, "l\xB7"},  // small l with middle dot
    {0x0141, "L"},      // L with stroke
    {0x0142, "l"},      // small l with stroke
    {0x0143, "N"},      // N with acute
    {0x0144, "n"},      // small n with acute
    {0x0145, "N"},      // N with cedilla
    {0x0146, "n"},      // small n with cedilla
    {0x0147, "N"},      // N with caron
    {0x0148, "n"},      // small n with caron
    {0x0149, "'n"},     // small n preceded by apostrophe
    {0x014A, "N"},      // eng
    {0x014B, "n"},      // small eng
    {0x014C, "O"},      // O with macron
    {0x014D, "o"},      // small o with macron
    {0x014E, "O"},      // O with breve
    {0x014F, "o"},      // small o with breve
    {0x0150, "\xD6"},   // O with double acute
    {0x0151, "\xF6"},   // small o with double acute
    {0x0154, "R"},      // R with acute
    {0x0155, "r"},      // small r with acute
    {0x0156, "R"},      // R with cedilla
    {0x0157, "r"},      // small r with cedilla
    {0x0158, "R"},      // R with caron
    {0x0159, "r"},      // small r with caron
    {0x015A, "S"},      // S with acute
    {0x015B, "s"},      // small s with acute
    {0x015C, "S"},      // S with circumflex
    {0x015D, "s"},      // small s with circumflex
    {0x015E, "S"},      // S with cedilla
    {0x015F, "s"},      // small s with cedilla
    {0x0162, "T"},      // T with cedilla
    {0x0163, "t"},      // small t with cedilla
    {0x0164, "T"},      // T with caron
    {0x0165, "t"},      // small t with caron
    {0x0166, "T"},      // T with stroke
    {0x0167, "t"},      // small t with stroke
    {0x0168, "U"},      // U with tilde
    {0x0169, "u"},      // small u with tilde
    {0x016A, "U"},      // U with macron
    {0x016B, "u"},      // small u with macron
    {0x016C, "U"},      // U with breve
    {0x016D, "u"},      // small u with breve
    {0x016E, "U"},      // U with ring above
    {0x016F, "u"},      // small u with ring above
    {0x0170, "\xDC"},   // U with double acute
    {0x0171, "\xFC"},   // small u with double acute
    {0x0172, "U"},      // U with ogonek
    {0x0173, "u"},      // small u with ogonek
    {0x0174, "W"},      // W with circumflex
    {0x0175, "w"},      // small w with circumflex
    {0x0176, "Y"},      // Y with circumflex
    {0x0177, "y"},      // small y with circumflex
    {0x0179, "Z"},      // Z with acute
    {0x017A, "z"},      // small z with acute
    {0x017B, "Z"},      // Z with dot above
    {0x017C, "z"},      // small z with dot above
    {0x017F, "s"},      // small long s
    {0x0180, "b"},      // small b with stroke
    {0x0181, "B"},      // B with hook
    {0x0182, "B"},      // B with topbar
    {0x0183, "b"},      // small b with topbar
    {0x0186, "O"},      // open O
    {0x0187, "C"},      // C with hook
    {0x0188, "c"},      // small c with hook
    {0x0189, "D"},      // African D
    {0x018A, "D"},      // D with hook
    {0x018B, "D"},      // D with topbar
    {0x018C, "d"},      // small d with topbar
    {0x018E, "E"},      // reversed E
    {0x018F, "A"},      // schwa
    {0x0190, "E"},      // open E
    {0x0191, "F"},      // F with hook
    {0x0193, "G"},      // G with hook
    {0x0197, "I"},      // I with stroke
    {0x0198, "K"},      // K with hook
    {0x0199, "k"},      // small k with hook
    {0x019A, "l"},      // small l with bar
    {0x019D, "N"},      // N with left hook
    {0x019E, "n"},      // small n with long right leg
    {0x019F, "O"},      // O with middle tilde
    {0x01A0, "O"},      // O with horn
    {0x01A1, "o"},      // small o with horn
    {0x01A4, "P"},      // P with hook
    {0x01A5, "p"},      // small p with hook
    {0x01AB, "t"},      // small t with palatal hook
    {0x01AC, "T"},      // T with hook
    {0x01AD, "t"},      // small t with hook
    {0x01AE, "T"},      // T with retroflex hook
    {0x01AF, "U"},      // U with horn
    {0x01B0, "u"},      // small u with horn
    {0x01B2, "V"},      // V with hook
    {0x01B3, "Y"},      // Y with hook
    {0x01B4, "y"},      // small y with hook
    {0x01B5, "Z"},      // Z with stroke
    {0x01B6, "z"},      // small z with stroke
    {0x01C4, "D\x8E"},  // DZ with caron
    {0x01C5, "D\x9E"},  // small d with z with caron
    {0x01C6, "d\x9E"},  // small dz with caron
    {0x01C7, "LJ"},     // LJ
    {0x01C8, "Lj"},     // small l with j
    {0x01C9, "lj"},     // small lj
    {0x01CA, "NJ"},     // NJ
    {0x01CB, "Nj"},     // small n with j
    {0x01CC, "nj"},     // small nj
    {0x01CD, "A"},      // A with caron
    {0x01CE, "a"},      // small a with caron
    {0x01CF, "I"},      // I with caron
    {0x01D0, "i"},      // small i with caron
    {0x01D1, "O"},      // O with caron
    {0x01D2, "o"},      // small o with caron
    {0x01D3, "U"},      // U with caron
    {0x01D4, "u"},      // small u with caron
    {0x01D5, "\xDC"},   // U with diaeresis and macron
    {0x01D6, "\xFC"},   // small u with diaeresis and macron
    {0x01D7, "\xDC"},   // U with diaeresis and acute
    {0x01D8, "\xFC"},   // small u with diaeresis and acute
    {0x01D9, "\xDC"},   // U with diaeresis and caron
    {0x01DA, "\xFC"},   // small u with diaeresis and caron
    {0x01DB, "\xDC"},   // U with diaeresis and grave
    {0x01DC, "\xFC"},   // small u with diaeresis and grave
    {0x01DE, "\xC4"},   // A with diaeresis and macron
    {0x01DF, "\xE4"},   // small a with diaeresis and macron
    {0x01E0, "A"},      // A with dot above and macron
    {0x01E1, "a"},      // small a with dot above and macron
    {0x01E2, "\xC6"},   // AE with macron
    {0x01E3, "\xE6"},   // small ae with macron
    {0x01E4, "G"},      // G with stroke
    {0x01E5, "g"},      // small g with stroke
    {0x01E6, "G"},      // G with caron
    {0x01E7, "g"},      // small g with caron
    {0x01E8, "K"},      // K with caron
    {0x01E9, "k"},      // small k with caron
    {0x01EA, "O"},      // O with ogonek
    {0x01EB, "o"},      // small o with ogonek
    {0x01EC, "O"},      // O with ogonek and macron
    {0x01ED, "o"},      // small o with ogonek and macron
    {0x01F0, "j"},      // small j with caron
    {0x01F1, "DZ"},     // DZ
    {0x01F2, "Dz"},     // small d with z
    {0x01F3, "dz"},     // small dz
    {0x01F4, "G"},      // G with acute
    {0x01F5, "g"},      // small g with acute
    {0x01F8, "N"},      // N with grave
    {0x01F9, "n"},      // small n with grave
    {0x01FA, "\xC5"},   // A with ring above and acute
    {0x01FB, "\xE5"},   // small a with ring above and acute
    {0x01FC, "\xC6"},   // AE with acute
    {0x01FD, "\xE6"},   // small ae with acute
    {0x01FE, "\xD8"},   // O with stroke and acute
    {0x01FF, "\xF8"},   // small o with stroke and acute
    {0x0200, "A"},      // A with double grave
    {0x0201, "a"},      // small a with double grave
    {0x0202, "A"},      // A with inverted breve
    {0x0203, "a"},      // small a with inverted breve
    {0x0204, "E"},      // E with double grave
    {0x0205, "e"},      // small e with double grave
    {0x0206, "E"},      // E with inverted breve
    {0x0207, "e"},      // small e with inverted breve
    {0x0208, "I"},      // I with double grave
    {0x0209, "i"},      // small i with double grave
    {0x020A, "I"},      // I with inverted breve
    {0x020B, "i"},      // small i with inverted breve
    {0x020C, "O"},      // O with double grave
    {0x020D, "o"},      // small o with double grave
    {0x020E, "O"},      // O with inverted breve
    {0x020F, "o"},      // small o with inverted breve
    {0x0210, "R"},      // R with double grave
    {0x0211, "r"},      // small r with double grave
    {0x0212, "R"},      // R with inverted breve
    {0x0213, "r"},      // small r with inverted breve
    {0x0214, "U"},      // U with double grave
    {0x0215, "u"},      // small u with double grave
    {0x0216, "U"},      // U with inverted breve
    {0x0217, "u"},      // small u with inverted breve
    {0x0218, "S"},      // S with comma below
    {0x0219, "s"},      // small s with comma below
    {0x021A, "T"},      // T with comma below
    {0x021B, "t"},      // small t with comma below
    {0x021E, "H"},      // H with caron
    {0x021F, "h"},      // small h with caron
    {0x0220, "N"},      // N with long right leg
    {0x0221, "d"},      // small d with curl
    {0x0224, "Z"},      // Z with hook
    {0x0225, "z"},      // small z with hook
    {0x0226, "A"},      // A with dot above
    {0x0227, "a"},      // small a with dot above
    {0x0228, "E"},      // E with cedilla
    {0x0229, "e"},      // small e with cedilla
    {0x022A, "\xD6"},   // O with diaeresis and macron
    {0x022B, "\xF6"},   // small o with diaeresis and macron
    {0x022C, "\xD5"},   // O with tilde and macron
    {0x022D, "\xF5"},   // small o with tilde and macron
    {0x022E, "O"},      // O with dot above
    {0x022F, "o"},      // small o with dot above
    {0x0230, "O"},      // O with dot above and macron
    {0x0231, "o"},      // small o with dot above and macron
    {0x0232, "Y"},      // Y with macron
    {0x0233, "y"},      // small y with macron
    {0x0234, "l"},      // small l with curl
    {0x0235, "n"},      // small n with curl
    {0x0236, "t"},      // small t with curl
    {0x0237, "j"},      // small dotless j
    {0x023A, "A"},      // A with stroke
    {0x023B, "C"},      // C with stroke
    {0x023C, "c"},      // small c with stroke
    {0x023D, "L"},      // L with bar
    {0x023E, "T"},      // T with diagonal stroke
    {0x023F, "s"},      // small s with swash tail
    {0x0240, "z"},      // small z with swash tail
    {0x0243, "B"},      // B with stroke
    {0x0244, "U"},      // U bar
    {0x0246, "E"},      // E with stroke
    {0x0247, "e"},      // small e with stroke
    {0x0248, "J"},      // J with stroke
    {0x0249, "j"},      // small j with stroke
    {0x024A, "Q"},      // small q with hook tail
    {0x024B, "q"},      // small q with hook tail
    {0x024C, "R"},      // R with stroke
    {0x024D, "r"},      // small r with stroke
    {0x024E, "Y"},      // Y with stroke
    {0x024F, "y"},      // small y with stroke
    {0x0259, "a"},      // small schwa (Azerbaijani)
    {0x1E00, "A"},      // A with ring below
    {0x1E01, "a"},      // small a with ring below
    {0x1E02, "B"},      // B with dot above
    {0x1E03, "b"},      // small b with dot above
    {0x1E04, "B"},      // B with dot below
    {0x1E05, "b"},      // small b with dot below
    {0x1E06, "B"},      // B with line below
    {0x1E07, "b"},      // small b with line below
    {0x1E08, "\xC7"},   // C with cedilla and acute
    {0x1E09, "\xE7"},   // small c with cedilla and acute
    {0x1E0A, "D"},      // D with dot above
    {0x1E0B, "d"},      // small d with dot above
    {0x1E0C, "D"},      // D with dot below
    {0x1E0D, "d"},      // small d with dot below
    {0x1E0E, "D"},      // D with line below
    {0x1E0F, "d"},      // small d with line below
    {0x1E10, "D"},      // D with cedilla
    {0x1E11, "d"},      // small d with cedilla
    {0x1E12, "D"},      // D with circumflex below
    {0x1E13, "d"},      // small d with circumflex below
    {0x1E14, "E"},      // E with macron and grave
    {0x1E15, "e"},      // small e with macron and grave
    {0x1E16, "E"},      // E with macron and acute
    {0x1E17, "e"},      // small e with macron and acute
    {0x1E18, "E"},      // E with circumflex below
    {0x1E19, "e"},      // small e with circumflex below
    {0x1E1A, "E"},      // E with tilde below
    {0x1E1B, "e"},      // small e with tilde below
    {0x1E1C, "E"},      // E with cedilla and breve
    {0x1E1D, "e"},      // small e with cedilla and breve
    {0x1E1E, "F"},      // F with dot above
    {0x1E1F, "f"},      // small f with dot above
    {0x1E20, "G"},      // G with macron
    {0x1E21, "g"},      // small g with macron
    {0x1E22, "H"},      // H with dot above
    {0x1E23, "h"},      // small h with dot above
    {0x1E24, "H"},      // H with dot below
    {0x1E25, "h"},      // small h with dot below
    {0x1E26, "H"},      // H with diaeresis
    {0x1E27, "h"},      // small h with diaeresis
    {0x1E28, "H"},      // H with cedilla
    {0x1E29, "h"},      // small h with cedilla
    {0x1E2A, "H"},      // H with breve below
    {0x1E2B, "h"},      // small h with breve below
    {0x1E2C, "I"},      // I with tilde below
    {0x1E2D, "i"},      // small i with tilde below
    {0x1E2E, "\xCF"},   // I with diaeresis and acute
    {0x1E2F, "\xEF"},   // small i with diaeresis and acute
    {0x1E30, "K"},      // K with acute
    {0x1E31, "k"},      // small k with acute
    {0x1E32, "K"},      // K with dot below
    {0x1E33, "k"},      // small k with dot below
    {0x1E34, "K"},      // K with line below
    {0x1E35, "k"},      // small k with line below
    {0x1E36, "L"},      // L with dot below
    {0x1E37, "l"},      // small l with dot below
    {0x1E38, "L"},      // L with dot below and macron
    {0x1E39, "l"},      // small l with dot below and macron
    {0x1E3A, "L"},      // L with line below
    {0x1E3B, "l"},      // small l with line below
    {0x1E3C, "L"},      // L with circumflex below
    {0x1E3D, "l"},      // small l with circumflex below
    {0x1E3E, "M"},      // M with acute
    {0x1E3F, "m"},      // small m with acute
    {0x1E40, "M"},      // M with dot above
    {0x1E41, "m"},      // small m with dot above
    {0x1E42, "M"},      // M with dot below
    {0x1E43, "m"},      // small m with dot below
    {0x1E44, "N"},      // N with dot above
    {0x1E45, "n"},      // small n with dot above
    {0x1E46, "N"},      // N with dot below
    {0x1E47, "n"},      // small n with dot below
    {0x1E48, "N"},      // N with line below
    {0x1E49, "n"},      // small n with line below
    {0x1E4A, "N"},      // N with circumflex below
    {0x1E4B, "n"},      // small n with circumflex below
    {0x1E4C, "\xD5"},   // O with tilde and acute
    {0x1E4D, "\xF5"},   // small o with tilde and acute
    {0x1E4E, "\xD5"},   // O with tilde and diaeresis
    {0x1E4F, "\xF5"},   // small o with tilde and diaeresis
    {0x1E50, "O"},      // O with macron and grave
    {0x1E51, "o"},      // small o with macron and grave
    {0x1E52, "O"},      // O with macron and acute
    {0x1E53, "o"},      // small o with macron and acute
    {0x1E54, "P"},      // P with acute
    {0x1E55, "p"},      // small p with acute
    {0x1E56, "P"},      // P with dot above
    {0x1E57, "p"},      // small p with dot above
    {0x1E58, "R"},      // R with dot above
    {0x1E59, "r"},      // small r with dot above
    {0x1E5A, "R"},      // R with dot below
    {0x1E5B, "r"},      // small r with dot below
    {0x1E5C, "R"},      // R with dot below and macron
    {0x1E5D, "r"},      // small r with dot below and macron
    {0x1E5E, "R"},      // R with line below
    {0x1E5F, "r"},      // small r with line below
    {0x1E60, "S"},      // S with dot above
    {0x1E61, "s"},      // small s with dot above
    {0x1E62, "S"},      // S with dot below
    {0x1E63, "s"},      // small s with dot below
    {0x1E64, "S"},      // S with acute and dot above
    {0x1E65, "s"},      // small s with acute and dot above
    {0x1E66, "\x8A"},   // S with caron and dot above
    {0x1E67, "\x9A"},   // small s with caron and dot above
    {0x1E68, "S"},      // S with dot below and dot above
    {0x1E69, "s"},      // small s with dot below and dot above
    {0x1E6A, "T"},      // T with dot above
    {0x1E6B, "t"},      // small t with dot above
    {0x1E6C, "T"},      // T with dot below
    {0x1E6D, "t"},      // small t with dot below
    {0x1E6E, "T"},      // T with line below
    {0x1E6F, "t"},      // small t with line below
    {0x1E70, "T"},      // T with circumflex below
    {0x1E71, "t"},      // small t with circumflex below
    {0x1E72, "U"},      // U with diaeresis below
    {0x1E73, "u"},      // small u with diaeresis below
    {0x1E74, "U"},      // U with tilde below
    {0x1E75, "u"},      // small u with tilde below
    {0x1E76, "U"},      // U with circumflex below
    {0x1E77, "u"},      // small u with circumflex below
    {0x1E78, "U"},      // U with tilde and acute
    {0x1E79, "u"},      // small u with tilde and acute
    {0x1E7A, "U"},      // U with macron and diaeresis
    {0x1E7B, "u"},      // small u with macron and diaeresis
    {0x1E7C, "V"},      // V with tilde
    {0x1E7D, "v"},      // small v with tilde
    {0x1E7E, "V"},      // V with dot below
    {0x1E7F, "v"},      // small v with dot below
    {0x1E80, "W"},      // W with grave
    {0x1E81, "w"},      // small w with grave
    {0x1E82, "W"},      // W with acute
    {0x1E83, "w"},      // small w with acute
    {0x1E84, "W"},      // W with diaeresis
    {0x1E85, "w"},      // small w with diaeresis
    {0x1E86, "W"},      // W with dot above
    {0x1E87, "w"},      // small w with dot above
    {0x1E88, "W"},      // W with dot below
    {0x1E89, "w"},      // small w with dot below
    {0x1E8A, "X"},      // X with dot above
    {0x1E8B, "x"},      // small x with dot above
    {0x1E8C, "X"},      // X with diaeresis
    {0x1E8D, "x"},      // small x with diaeresis
    {0x1E8E, "Y"},      // Y with dot above
    {0x1E8F, "y"},      // small y with dot above
    {0x1E90, "Z"},      // Z with circumflex
    {0x1E91, "z"},      // small z with circumflex
    {0x1E92, "Z"},      // Z with dot below
    {0x1E93, "z"},      // small z with dot below
    {0x1E94, "Z"},      // Z with line below
    {0x1E95, "z"},      // small z with line below
    {0x1E96, "h"},      // small h with line below
    {0x1E97, "t"},      // small t with diaeresis
    {0x1E98, "w"},      // small w with ring above
    {0x1E99, "y"},      // small y with ring above
    {0x1E9B, "s"},      // small long s with dot above
    {0x1E9E, "\xDF"},   // capital sharp s
    {0x1EA0, "A"},      // A with dot below
    {0x1EA1, "a"},      // small a with dot below
    {0x1EA2, "A"},      // A with hook above
    {0x1EA3, "a"},      // small a with hook above
    {0x1EA4, "\xC2"},   // A with circumflex and acute
    {0x1EA5, "\xE2"},   // small a with circumflex and acute
    {0x1EA6, "\xC2"},   // A with circumflex and grave
    {0x1EA7, "\xE2"},   // small a with circumflex and grave
    {0x1EA8, "\xC2"},   // A with circumflex and hook above
    {0x1EA9, "\xE2"},   // small a with circumflex and hook above
    {0x1EAA, "\xC2"},   // A with circumflex and tilde
    {0x1EAB, "\xE2"},   // small a with circumflex and tilde
    {0x1EAC, "A"},      // A with circumflex and dot below
    {0x1EAD, "a"},      // small a with circumflex and dot below
    {0x1EAE, "A"},      // A with breve and acute
    {0x1EAF, "a"},      // small a with breve and acute
    {0x1EB0, "A"},      // A with breve and grave
    {0x1EB1, "a"},      // small a with breve and grave
    {0x1EB2, "A"},      // A with breve and hook above
    {0x1EB3, "a"},      // small a with breve and hook above
    {0x1EB4, "A"},      // A with breve and tilde
    {0x1EB5, "a"},      // small a with breve and tilde
    {0x1EB6, "A"},      // A with breve and dot below
    {0x1EB7, "a"},      // small a with breve and dot below
    {0x1EB8, "E"},      // E with dot below
    {0x1EB9, "e"},      // small e with dot below
    {0x1EBA, "E"},      // E with hook above
    {0x1EBB, "e"},      // small e with hook above
    {0x1EBC, "E"},      // E with tilde
    {0x1EBD, "e"},      // small e with tilde
    {0x1EBE, "\xCA"},   // E with circumflex and acute
    {0x1EBF, "\xEA"},   // small e with circumflex and acute
    {0x1EC0, "\xCA"},   // E with circumflex and grave
    {0x1EC1, "\xEA"},   // small e with circumflex and grave
    {0x1EC2, "\xCA"},   // E with circumflex and hook above
    {0x1EC3, "\xEA"},   // small e with circumflex and hook above
    {0x1EC4, "\xCA"},   // E with circumflex and tilde
    {0x1EC5, "\xEA"},   // small e with circumflex and tilde
    {0x1EC6, "E"},      // E with circumflex and dot below
    {0x1EC7, "e"},      // small e with circumflex and dot below
    {0x1EC8, "I"},      // I with hook above
    {0x1EC9, "i"},      // small i with hook above
    {0x1ECA, "I"},      // I with dot below
    {0x1ECB, "i"},      // small i with dot below
    {0x1ECC, "O"},      // O with dot below
    {0x1ECD, "o"},      // small o with dot below
    {0x1ECE, "O"},      // O with hook above
    {0x1ECF, "o"},      // small o with hook above
    {0x1ED0, "\xD4"},   // O with circumflex and acute
    {0x1ED1, "\xF4"},   // small o with circumflex and acute
    {0x1ED2, "\xD4"},   // O with circumflex and grave
    {0x1ED3, "\xF4"},   // small o with circumflex and grave
    {0x1ED4, "\xD4"},   // O with circumflex and hook above
    {0x1ED5, "\xF4"},   // small o with circumflex and hook above
    {0x1ED6, "\xD4"},   // O with circumflex and tilde
    {0x1ED7, "\xF4"},   // small o with circumflex and tilde
    {0x1ED8, "O"},      // O with circumflex and dot below
    {0x1ED9, "o"},      // small o with circumflex and dot below
    {0x1EDA, "O"},      // O with horn and acute
    {0x1EDB, "o"},      // small o with horn and acute
    {0x1EDC, "O"},      // O with horn and grave
    {0x1EDD, "o"},      // small o with horn and grave
    {0x1EDE, "O"},      // O with horn and hook above
    {0x1EDF, "o"},      // small o with horn and hook above
    {0x1EE0, "O"},      // O with horn and tilde
    {0x1EE1, "o"},      // small o with horn and tilde
    {0x1EE2, "O"},      // O with horn and dot below
    {0x1EE3, "o"},      // small o with horn and dot below
    {0x1EE4, "U"},      // U with dot below
    {0x1EE5, "u"},      // small u with dot below
    {0x1EE6, "U"},      // U with hook above
    {0x1EE7, "u"},      // small u with hook above
    {0x1EE8, "U"},      // U with horn and acute
    {0x1EE9, "u"},      // small u with horn and acute
    {0x1EEA, "U"},      // U with horn and grave
    {0x1EEB, "u"},      // small u with horn and grave
    {0x1EEC, "U"},      // U with horn and hook above
    {0x1EED, "u"},      // small u with horn and hook above
    {0x1EEE, "U"},      // U with horn and tilde
    {0x1EEF, "u"},      // small u with horn and tilde
    {0x1EF0, "U"},      // U with horn and dot below
    {0x1EF1, "u"},      // small u with horn and dot below
    {0x1EF2, "Y"},      // Y with grave
    {0x1EF3, "y"},      // small y with grave
    {0x1EF4, "Y"},      // Y with dot below
    {0x1EF5, "y"},      // small y with dot below
    {0x1EF6, "Y"},      // Y with hook above
    {0x1EF7, "y"},      // small y with hook above
    {0x1EF8, "Y"},      // Y with tilde
    {0x1EF9, "y"},      // small y with tilde
};

constexpr bool SortedTables() {
  for (size_t i = 1; i < std::size(kCompositions); ++i) {
    const Composition& a = kCompositions[i - 1];
    const Composition& b = kCompositions[i];
    if (a.base > b.base || (a.base == b.base && a.mark >= b.mark)) return false;
  }
  for (size_t i = 1; i < std::size(kNearest); ++i) {
    if (kNearest[i - 1].letter >= kNearest[i].letter) return false;
  }
  return true;
}
static_assert(SortedTables(), "the tables are searched by halves");

void Replace(bool* replaced) {
  if (replaced != nullptr) *replaced = true;
}

// One character of the text: a code point, or a byte that is not part of a sequence.
struct Unit {
  uint32_t code = 0;
  bool raw = false;
};

std::vector<Unit> Decode(std::string_view utf8) {
  std::vector<Unit> units;
  units.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t code = 0;
    const size_t length = DecodeUtf8(utf8.substr(i), &code);
    if (length == 0) {
      units.push_back({static_cast<unsigned char>(utf8[i]), true});
      ++i;
    } else {
      units.push_back({code, false});
      i += length;
    }
  }
  return units;
}

// Appends the Windows-1252 form of the letter or character `code`.
void AppendCharacter(uint32_t code, Utf8Lacking lacking, std::string* out, bool* replaced) {
  const unsigned char byte = Windows1252FromCodePoint(code);
  if (byte != '?' || code == '?') {
    out->push_back(static_cast<char>(byte));
    return;
  }
  Replace(replaced);
  const std::string_view nearest =
      lacking == Utf8Lacking::kNearest ? NearestWindows1252Letters(code) : std::string_view();
  if (nearest.empty()) {
    out->push_back('?');
  } else {
    out->append(nearest);
  }
}

// A mark that composed with nothing: a letter that 1252 could show with it is shown without.
void AppendLeftOverMark(Utf8Lacking lacking, std::string* out, bool* replaced) {
  Replace(replaced);
  if (lacking == Utf8Lacking::kQuestionMark) out->push_back('?');
}

}  // namespace

int CombiningClass(uint32_t code_point) {
  if (!IsCombiningMark(code_point)) return 0;
  for (const ClassRun& run : kClassRuns) {
    if (code_point >= run.first && code_point <= run.last) return run.combining_class;
  }
  return 0;
}

bool IsCombiningMark(uint32_t code_point) {
  return code_point >= kFirstMark && code_point <= kLastMark;
}

uint32_t ComposedLetter(uint32_t base, uint32_t mark) {
  const auto* end = std::end(kCompositions);
  const auto* found =
      std::lower_bound(std::begin(kCompositions), end, Composition{0, 0, 0},
                       [base, mark](const Composition& row, const Composition&) {
                         return row.base < base || (row.base == base && row.mark < mark);
                       });
  return found != end && found->base == base && found->mark == mark ? found->letter : 0;
}

std::string_view NearestWindows1252Letters(uint32_t code_point) {
  const auto* end = std::end(kNearest);
  const auto* found =
      std::lower_bound(std::begin(kNearest), end, code_point,
                       [](const Nearest& row, uint32_t letter) { return row.letter < letter; });
  return found != end && found->letter == code_point ? found->text : std::string_view();
}

std::string Windows1252FromUtf8Composed(std::string_view utf8, Utf8Lacking lacking,
                                        bool* replaced) {
  const std::vector<Unit> units = Decode(utf8);
  std::string out;
  out.reserve(utf8.size());
  std::vector<uint32_t> marks;
  for (size_t i = 0; i < units.size();) {
    const Unit unit = units[i++];
    if (unit.raw) {
      out.push_back(static_cast<char>(unit.code));
      continue;
    }
    // The marks that follow it, of class above 0, in canonical order (stable by class).
    marks.clear();
    while (i < units.size() && !units[i].raw && CombiningClass(units[i].code) != 0) {
      marks.push_back(units[i++].code);
    }
    std::stable_sort(marks.begin(), marks.end(),
                     [](uint32_t a, uint32_t b) { return CombiningClass(a) < CombiningClass(b); });
    uint32_t letter = unit.code;
    size_t left_over = 0;
    int blocking_class = -1;  // the class of the last mark that stayed: it blocks its class
    if (IsCombiningMark(letter)) {
      left_over = 1;  // a mark with nothing before it (U+034F, of class 0, among them)
      blocking_class = 256;
    }
    for (uint32_t mark : marks) {
      uint32_t composed = blocking_class < CombiningClass(mark) ? ComposedLetter(letter, mark) : 0;
      // Where a lacking letter becomes '?', a letter is composed only into one 1252 has: "L"
      // and U+0301 stay "L?" rather than become "?".
      if (lacking == Utf8Lacking::kQuestionMark && Windows1252FromCodePoint(composed) == '?') {
        composed = 0;
      }
      if (composed != 0) {
        letter = composed;
      } else {
        ++left_over;
        blocking_class = CombiningClass(mark);
      }
    }
    if (!IsCombiningMark(letter)) AppendCharacter(letter, lacking, &out, replaced);
    for (size_t k = 0; k < left_over; ++k) AppendLeftOverMark(lacking, &out, replaced);
  }
  return out;
}
