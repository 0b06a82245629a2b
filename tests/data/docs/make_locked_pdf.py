#!/usr/bin/env python3
"""Writes locked_hidden_words.pdf: a one-page PDF encrypted with the standard
security handler (revision 2, 40-bit RC4) whose user password is "secret", so
that no reader can open it without the password. Also writes
owner_only_words.pdf, encrypted the same way with an empty user password (any
reader opens it; only the owner password "owner" guards its permissions)."""
import hashlib
import struct
import sys

PAD = bytes.fromhex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A")
FILE_ID = bytes.fromhex("0123456789abcdef0123456789abcdef")
PERMISSIONS = -44  # printing and copying refused


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for byte in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) % 256])
    return bytes(out)


def padded(password):
    return (password + PAD)[:32]


def write(path, user, owner, words):
    owner_value = rc4(hashlib.md5(padded(owner)).digest()[:5], padded(user))
    key = hashlib.md5(padded(user) + owner_value + struct.pack("<i", PERMISSIONS) + FILE_ID).digest()[:5]
    user_value = rc4(key, PAD)

    def encrypt(number, data):
        object_key = hashlib.md5(key + struct.pack("<I", number)[:3] + b"\0\0").digest()[:10]
        return rc4(object_key, data)

    content = encrypt(4, b"BT /F1 18 Tf 72 720 Td (" + words + b") Tj ET")
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        b"/Resources << /Font << /F1 5 0 R >> >> >>",
        b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        b"<< /Filter /Standard /V 1 /R 2 /O <" + owner_value.hex().encode() + b"> /U <" +
        user_value.hex().encode() + b"> /P %d >>" % PERMISSIONS,
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += (b"trailer\n<< /Size %d /Root 1 0 R /Encrypt 6 0 R /ID [<%s> <%s>] >>\nstartxref\n%d\n%%%%EOF\n" %
            (len(objects) + 1, FILE_ID.hex().encode(), FILE_ID.hex().encode(), xref))
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    write(folder + "/locked_hidden_words.pdf", b"secret", b"owner", b"Hidden words")
    write(folder + "/owner_only_words.pdf", b"", b"owner", b"Readable words")
