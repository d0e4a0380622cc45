#pragma once
// The commands that mailcap files (RFC 1524) give a MIME type for an action ("print", "edit"), run for a file.
//
// A mailcap command is a template for the shell. The file name never becomes part of the shell's text: the
// command runs as "/bin/sh -c <script> sh <file> <type>", and every "%s" of the template becomes a reference to
// the shell's first parameter, quoted for the place where it stands (outside quotes, inside double quotes or
// inside single quotes; a command substitution, "$(...)" or "`...`", starts its own quoting), "%t" one to the
// second. A command without "%s" reads the file on its standard input.

#include <QString>
#include <QStringList>

namespace win {

// The mailcap files in the order they are read: those the environment variable MAILCAPS lists (separated by
// ":"; set but empty, none), else ~/.mailcap, /etc/mailcap, /usr/share/etc/mailcap and /usr/local/etc/mailcap.
QStringList MailcapFiles();

// The command of the field `field` ("print", "edit") of the first entry for `mimeType` (exactly, as "major/*" or
// as "*/*") that has the field, needs no terminal and whose "test" command, run for `file`, succeeds. Empty when
// no entry has one.
QString MailcapCommand(const QString& mimeType, const QString& field, const QString& file);

// The program and arguments that run the mailcap command `command` for `file` of type `mimeType`, as said above.
QStringList MailcapArguments(const QString& command, const QString& file, const QString& mimeType);

} // namespace win
