#pragma once

#include <string>

// Problem, crash and satisfaction reports: the forms the launcher sends to the report script.

// |text| without the characters the report script takes for markup (& [ ] ^ { | } ~); looks
// at no more than |limit| characters of it.
std::string CleanField(const std::string& text, size_t limit);

// "Cubrix-report :" + config.ini [preloader] title + "[ " + |problem_type| + " ]"; the cleaning
// of SendReport takes the brackets out again.
std::string MakeReportSubject(const std::string& problem_type);

// "Cubrix-satisfaction :" + config.ini [preloader] title.
std::string MakeSatisfactionSubject();

// The body of a problem report: the text banner, |text|, then log.txt, log1.txt and log2.txt of
// the working folder that can be read, each under its own banner, with CR LF read as LF.
std::string ComposeProblemReport(const std::string& text);

// Cleans the four fields (name, e-mail and subject looked at up to 1000 characters, the message
// whole) and posts them as the form myname, email, subject, message to |url|. True when the
// report script took the report.
bool SendReport(const std::string& url, const std::string& subject, const std::string& email, const std::string& name,
                const std::string& message);
