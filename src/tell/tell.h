#pragma once

#include "common/post_form.h"
#include "tell/mail_setup.h"

// The tell program's dialogs: the choice of a message kind, the send dialog with the prepared
// text, the wait dialog while the form is posted, and the About box.

// Where tell's post goes and how long it may take.
struct TellPost {
  PostFormLog log;
  platform::http::Timeouts timeouts;
};

// Runs the choice dialog (and what it opens) until the player is done. False at once when no
// desktop can be reached.
bool RunTell(const MailSetup& setup, const TellPost& post);
