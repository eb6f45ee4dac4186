// Another program that holds a database file locked, as a second copy of a
// tool does while it saves: for the tests that meet such a lock
// (other_program_lock.h).
//
//   lock_holder <file>
//
// Opens the file with SQLite, takes the write lock that keeps every reader
// out (BEGIN EXCLUSIVE on a file with a rollback journal), writes "locked"
// on a line of its own, and holds the lock until its standard input ends;
// then it lets go and ends with 0. Any failure ends it with 1, its reason on
// standard error.
#include <sqlite3.h>
#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: lock_holder <file>\n");
        return 1;
    }
    sqlite3* db = NULL;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK) {
        fprintf(stderr, "cannot open %s: %s\n", argv[1], sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    sqlite3_busy_timeout(db, 10000);
    char* error = NULL;
    if (sqlite3_exec(db, "BEGIN EXCLUSIVE", NULL, NULL, &error) != SQLITE_OK) {
        fprintf(stderr, "cannot lock %s: %s\n", argv[1], error ? error : "?");
        sqlite3_free(error);
        sqlite3_close(db);
        return 1;
    }
    printf("locked\n");
    fflush(stdout);
    while (getchar() != EOF) {
    }
    sqlite3_exec(db, "ROLLBACK", NULL, NULL, NULL);
    sqlite3_close(db);
    return 0;
}
