#!/bin/sh
# sign-installers.sh PROGRAM FOLDER — installers for the installer tests, made fresh in FOLDER:
#   root.cer       a test root certificate (the tests add it to the user's root store in the prefix)
#   signed.exe     PROGRAM signed by "Veltrane Test Publisher", issued by that root
#   other.exe      PROGRAM signed by "Another Publisher", issued by the same root
#   unsigned.exe   PROGRAM as built
# and beside each .exe its SHA-256 digest (.sha256). Keys and certificates live only in FOLDER.
set -eu
program=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cd "$out"

cat >extensions.cnf <<'CNF'
[root]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[signer]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
CNF

openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 30 -subj "/CN=Veltrane Test Root" \
  -keyout root.key -out root.pem -extensions root -config extensions.cnf 2>/dev/null
openssl x509 -in root.pem -outform DER -out root.cer

sign() { # NAME COMMON_NAME
  openssl req -newkey rsa:2048 -nodes -sha256 -subj "/CN=$2" -keyout "$1.key" -out "$1.csr" 2>/dev/null
  openssl x509 -req -in "$1.csr" -CA root.pem -CAkey root.key -CAcreateserial -days 30 -sha256 \
    -extfile extensions.cnf -extensions signer -out "$1.pem" 2>/dev/null
  osslsigncode sign -certs "$1.pem" -key "$1.key" -h sha256 -n "Veltrane test installer" \
    -in "$program" -out "$1.exe" >/dev/null
}
sign signed "Veltrane Test Publisher"
sign other "Another Publisher"
cp "$program" unsigned.exe

for exe in signed other unsigned; do
  sha256sum "$exe.exe" | cut -d' ' -f1 >"$exe.sha256"
done
echo "installers signed in $out"
