# German texts of the chapters read with a file: the warning about chapters
# that could not be taken in.
GERMAN = {
    "Strings": {
        "%1\nhas chapters that cannot be read (encrypted or damaged) or that begin after its audio; "
        "they were left out.":
            "%1\nhat Kapitel, die nicht lesbar sind (verschl\u00fcsselt oder besch\u00e4digt) oder erst nach "
            "dem Ton beginnen; sie wurden ausgelassen.",
    },
}
