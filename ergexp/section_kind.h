// The kinds of section a result file holds.
#ifndef ERGEXP_SECTION_KIND_H_
#define ERGEXP_SECTION_KIND_H_

// Section kinds of a result file, numbered as the system numbers them.
enum SectionKind : int {
  kNoSection = 0,
  kPatientIdentification = 1,
  kTimeStamp = 2,
  kSessionLog = 3,
  kMetaInformation = 4,
  kRawData = 5,
  kAdditionalText = 6,
  kTestResults = 7,
  kStringResults = 8,
  kOtherSection = 9,
};

#endif  // ERGEXP_SECTION_KIND_H_
