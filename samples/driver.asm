; SPDX-License-Identifier: MIT
; driver.asm: GERMDRV.COM, a Vorn resident driver. Run once, it stays in
; memory and translates every key that a program reads through the BIOS
; (interrupt 16h, function 00h) by its translation table.
;
;       nasm -f bin -o GERMDRV.COM driver.asm
;
; The layout is the family's: a near jump over the data, the header's
; offset in byte 3, the 12-byte header (signature VORN11, then the offsets
; of the description, its length, and the offsets of the internal name and
; the table), then the three fields and the code. vornedit and vornship
; find the fields through the header and change only them, so the code may
; take the table's address as a constant.
;
; What stays resident: the program segment prefix, the data, the saved
; vector and the handler. The installation code behind them is given back
; to DOS.

        cpu     8086
        org     100h                    ; DOS loads a COM program at 100h

DESCRIPTION_LENGTH equ 40

start:  jmp     near install            ; E9: always three bytes, so that the
                                        ; header offset lands in byte 3
        db      header - start

header: db      'VORN11'                ; a resident driver
        db      description - start     ; all four count from the file's start
        db      DESCRIPTION_LENGTH
        dw      name - start
        dw      table - start

description:
        db      'German keyboard: umlauts typed as ASCII'
        times   DESCRIPTION_LENGTH - ($ - description) db ' '
name:   db      'GERMDRV '              ; eight characters, blank-padded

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

; The interrupt 16h handler that was there before ours: every request goes
; on to it, so the BIOS (or a driver loaded earlier) still does the work.
old16:  dd      0                       ; offset, then segment

; Interrupt 16h. Function 00h (wait for a key, al = character, ah = scan
; code) is passed on and its character translated; all other functions go
; straight on to the old handler, which returns to the caller itself.
; Only cs is known here: ds belongs to the interrupted program, hence the
; cs: overrides.
hook:   cmp     ah, 0
        je      key
        jmp     far [cs:old16]
key:    pushf                           ; the old handler ends with iret
        call    far [cs:old16]          ; ax = scan code : character
        push    bx
        mov     bx, table
        cs      xlatb                   ; al = [cs:bx + al]; the scan code stays
        pop     bx
        iret

; Saves the old vector, puts ours in its place, says so, and ends leaving
; everything up to here in memory.
install:
        mov     ax, 3516h               ; get vector 16h
        int     21h                     ; es:bx = the old handler
        mov     [old16], bx
        mov     [old16 + 2], es
        mov     ax, 2516h               ; set vector 16h to ds:dx
        mov     dx, hook
        int     21h
        mov     dx, installed
        mov     ah, 9                   ; print the text up to '$'
        int     21h
        mov     dx, (install - start + 100h + 15) / 16
                                        ; paragraphs to keep, counted from the
                                        ; program segment prefix, rounded up
        mov     ax, 3100h               ; terminate and stay resident, code 0
        int     21h

installed:
        db      'Vorn resident driver ', VORN_VERSION, ' installed.', 13, 10, '$'
