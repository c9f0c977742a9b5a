; SPDX-License-Identifier: MIT
; filter.asm: GERMAN.COM, a Vorn filter. It copies standard input to
; standard output, each byte replaced by its entry in the translation
; table: GERMAN A<PRN.TXT >PLAIN.TXT.
;
;       nasm -f bin -o GERMAN.COM filter.asm
;
; The layout is the family's: a near jump over the data, the header's
; offset in byte 3, the 12-byte header (signature VORN10, then the offsets
; of the description, its length, and the offsets of the internal name and
; the table), then the three fields and the code. vornedit and vornship
; find the fields through the header and change only them, so the code may
; take the table's address as a constant.

        cpu     8086
        org     100h                    ; DOS loads a COM program at 100h

DESCRIPTION_LENGTH equ 40
BUFFER_SIZE        equ 256

start:  jmp     near main               ; E9: always three bytes, so that the
                                        ; header offset lands in byte 3
        db      header - start

header: db      'VORN10'                ; a filter
        db      description - start     ; all four count from the file's start
        db      DESCRIPTION_LENGTH
        dw      name - start
        dw      table - start

description:
        db      'German umlauts and accents to ASCII'
        times   DESCRIPTION_LENGTH - ($ - description) db ' '
name:   db      'GERMAN  '              ; eight characters, blank-padded

table:
; german.inc stands beside this source. nasm looks for an included file only
; in the folder it was started in and in those given with -I, so its name
; is made from this source's own (__?FILE?__ up to its last slash), and the
; program assembles from any folder.
%strlen source_length __?FILE?__
%assign folder_length source_length
%rep source_length
%substr character __?FILE?__ folder_length
%if character = '/'
%exitrep
%endif
%assign folder_length folder_length - 1
%endrep
%substr folder __?FILE?__ 1, folder_length
%strcat table_source folder, 'german.inc'
%include table_source
; version.inc, beside it too, is made by the build from the project's version.
%strcat version_source folder, 'version.inc'
%include version_source

; Reads a block of standard input, translates it in place and writes it to
; standard output, until a read gives nothing or fails.
;   bx  the handle, then the table for XLAT
;   cx  bytes in the buffer (the loop counter)
;   si  the byte being translated
main:
read:   mov     ah, 3Fh                 ; read from a handle
        xor     bx, bx                  ; 0: standard input
        mov     cx, BUFFER_SIZE
        mov     dx, buffer
        int     21h                     ; ax = bytes read
        jc      done                    ; carry: the read failed
        test    ax, ax
        jz      done                    ; nothing read: end of input
        push    ax                      ; the count, for the write
        mov     cx, ax
        mov     si, dx
        mov     bx, table
next:   mov     al, [si]
        xlat                            ; al = [bx + al]
        mov     [si], al
        inc     si
        loop    next
        pop     cx                      ; write as many bytes as were read
        mov     ah, 40h                 ; write to a handle
        mov     bx, 1                   ; 1: standard output
        int     21h
        jmp     read

done:   mov     ax, 4C00h               ; end with exit code 0
        int     21h

; Never printed: names the program to whoever looks into the file.
        db      'Vorn filter ', VORN_VERSION, ': translates standard input to standard output.', 13, 10, '$'

; The buffer lies behind the program, in the 64 KB that DOS gives a COM
; program; it takes no room in the file.
buffer  equ     start + 400h
