#!/usr/bin/env bash
# make-test-tls.sh OUTDIR — the test certificates of the local server's TLS port, made with openssl:
#   ca.crt                     the test authority that scripts/run and the tests trust
#   localhost.crt/.key         "localhost" and 127.0.0.1, signed by it (the local server's default)
#   other-name.crt/.key        "other.example" only, signed by it
#   expired.crt/.key           "localhost" and 127.0.0.1, signed by it, valid in January 2020 only
#   untrusted.crt/.key         "localhost" and 127.0.0.1, signed by another authority nobody trusts
# Keys are EC P-256 in PEM. The authorities' keys are thrown away: nothing else can be signed later.
set -euo pipefail
out=$1
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/ca.cnf" <<CNF
[ ca ]
default_ca = test_ca
[ test_ca ]
database = $work/index.txt
new_certs_dir = $work
serial = $work/serial
default_md = sha256
policy = any_name
unique_subject = no
[ any_name ]
commonName = supplied
[ server ]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = \$ENV::SAN
CNF

authority() { # name common-name
  openssl ecparam -name prime256v1 -genkey -noout -out "$work/$1.key"
  openssl req -x509 -new -key "$work/$1.key" -sha256 -days 3650 -subj "/CN=$2" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -out "$work/$1.crt" 2>/dev/null
}

server() { # name authority subject-alt-names validity-options...
  local name=$1 ca=$2 san=$3; shift 3
  : >"$work/index.txt"; echo 01 >"$work/serial"
  openssl ecparam -name prime256v1 -genkey -noout -out "$work/$name.key"
  openssl req -new -key "$work/$name.key" -subj "/CN=Veltrane local server" -out "$work/$name.csr" 2>/dev/null
  SAN=$san openssl ca -batch -notext -config "$work/ca.cnf" -extensions server -cert "$work/$ca.crt" \
    -keyfile "$work/$ca.key" -in "$work/$name.csr" -out "$work/$name.crt" "$@" 2>/dev/null
  cp "$work/$name.crt" "$work/$name.key" "$out/"
}

authority ca "Veltrane test authority"
authority other-ca "Untrusted test authority"
server localhost ca "DNS:localhost,IP:127.0.0.1" -days 3650
server other-name ca "DNS:other.example" -days 3650
server expired ca "DNS:localhost,IP:127.0.0.1" -startdate 20200101000000Z -enddate 20200201000000Z
server untrusted other-ca "DNS:localhost,IP:127.0.0.1" -days 3650
cp "$work/ca.crt" "$out/ca.crt"
