#pragma once
// Accounts of the controller's user database (TGXME.MovieDB.UserDB.Users): a new account
// with its defaults, and the id it gets.
//
// Ids are never given out twice: a deleted account's id stays retired, so a new account
// never inherits the watch history and watch lists that still carry the old id. The highest
// id ever given out is kept in the product key as the DWORD "LastUserID".
#include <QtGlobal>

// 1 + the highest of: the last account's id, every user id of the watch events and watch
// lists, and the kept "LastUserID"; 0 when there is none of them. Call under DatabaseLock.
qint32 NextUserID();

// Appends an account with the defaults of a new user and returns its index (the number of
// accounts before the call): index 0 is "TGX Default User", an administrator; index 1 the
// first user, also an administrator; later ones are "User" + id, not administrators, rated 5
// without adult titles. Takes DatabaseLock around the change; writes the debug line
// "Adding User <id> (Currently <index> Users" and raises "LastUserID" afterwards.
qint32 AddUser();

// The kept "LastUserID" (-1 when there is none), and its writer.
qint32 ReadLastUserID();
void WriteLastUserID(qint32 Id);
